package android.view;

// A stand-in: what the host uses of the framework's class, and what the test reads back.
public class Window {
  public int flags; public final View decor = new View(null);
  public void addFlags(int more) { flags |= more; }
  public View getDecorView() { return decor; }
}
