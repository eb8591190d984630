package android.view;

// A stand-in: what the host uses of the framework's class, and what the test reads back.
public class KeyEvent {
  public static final int ACTION_DOWN = 0, ACTION_UP = 1, KEYCODE_BACK = 4, KEYCODE_ESCAPE = 111;
  private final int action, code, repeat;
  public KeyEvent(int action, int code) { this(0, 0, action, code, 0); }
  public KeyEvent(long downTime, long eventTime, int action, int code, int repeat) {
    this.action = action; this.code = code; this.repeat = repeat;
  }
  public int getKeyCode() { return code; }
  public int getAction() { return action; }
  public int getRepeatCount() { return repeat; }
}
