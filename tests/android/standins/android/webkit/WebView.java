package android.webkit;

// A stand-in: what the host uses of the framework's class, and what the test reads back.
public class WebView extends android.view.View {
  public final WebSettings settings = new WebSettings();
  public WebViewClient client; public String url; public boolean paused, destroyed;
  public final java.util.List<android.view.KeyEvent> keys = new java.util.ArrayList<>();
  public WebView(android.content.Context context) { super(context); }
  public WebSettings getSettings() { return settings; }
  public void setWebViewClient(WebViewClient client) { this.client = client; }
  public void loadUrl(String url) { this.url = url; }
  public final java.util.Map<String, Object> bridges = new java.util.HashMap<>();
  public void addJavascriptInterface(Object bridge, String name) { bridges.put(name, bridge); }
  public void onPause() { paused = true; }
  public void onResume() { paused = false; }
  public void destroy() { destroyed = true; }
  public boolean dispatchKeyEvent(android.view.KeyEvent event) { keys.add(event); return true; }
}
