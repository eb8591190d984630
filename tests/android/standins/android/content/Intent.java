package android.content;

// A stand-in: what the host uses of the framework's class, and what the test reads back.
public class Intent {
  public final String action; public final android.net.Uri data;
  public Intent(String action, android.net.Uri data) { this.action = action; this.data = data; }
}
