package android.webkit;

// A stand-in: what the host uses of the framework's class, and what the test reads back.
public class WebResourceResponse {
  public final String mimeType, encoding, reason; public final int status;
  public final java.util.Map<String, String> headers; public final java.io.InputStream data;
  public WebResourceResponse(String mimeType, String encoding, int status, String reason,
      java.util.Map<String, String> headers, java.io.InputStream data) {
    // As the real one: a reason is required, and the status a real one.
    if (reason == null || reason.isEmpty() || status < 100 || status > 599) throw new IllegalArgumentException();
    this.mimeType = mimeType; this.encoding = encoding; this.status = status; this.reason = reason;
    this.headers = headers; this.data = data;
  }
}
