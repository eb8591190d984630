package android.webkit;

// A stand-in: what the host uses of the framework's class, and what the test reads back.
public interface WebResourceRequest {
  android.net.Uri getUrl();
}
