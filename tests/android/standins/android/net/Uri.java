package android.net;

// A stand-in: what the host uses of the framework's class, and what the test reads back.
public class Uri {
  private final java.net.URI uri; private final String text;
  private Uri(String text) { this.text = text; this.uri = java.net.URI.create(text); }
  public static Uri parse(String text) { return new Uri(text); }
  public String getScheme() { return uri.getScheme(); }
  public String getHost() { return uri.getHost(); }
  public String getPath() { return uri.getPath(); }  // decoded, as Android's
  public String toString() { return text; }
}
