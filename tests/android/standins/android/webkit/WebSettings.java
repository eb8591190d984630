package android.webkit;

// A stand-in: what the host uses of the framework's class, and what the test reads back.
public class WebSettings {
  public boolean javaScript, domStorage, fileAccess = true, contentAccess = true;
  public void setJavaScriptEnabled(boolean on) { javaScript = on; }
  public void setDomStorageEnabled(boolean on) { domStorage = on; }
  public void setAllowFileAccess(boolean on) { fileAccess = on; }
  public void setAllowContentAccess(boolean on) { contentAccess = on; }
}
