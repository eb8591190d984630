package android.view;

// A stand-in: what the host uses of the framework's class, and what the test reads back.
public class View {
  private final android.content.Context context; public int systemUi;
  public View(android.content.Context context) { this.context = context; }
  public android.content.Context getContext() { return context; }
  public void setSystemUiVisibility(int flags) { systemUi = flags; }
  public boolean dispatchKeyEvent(KeyEvent event) { return false; }
}
