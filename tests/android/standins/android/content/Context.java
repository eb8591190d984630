package android.content;

// A stand-in: what the host uses of the framework's class, and what the test reads back.
public class Context {
  public final java.util.List<Intent> started = new java.util.ArrayList<>();
  public void startActivity(Intent intent) { started.add(intent); }
}
