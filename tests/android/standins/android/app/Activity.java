package android.app;

// A stand-in: what the host uses of the framework's class, and what the test reads back.
public class Activity extends android.content.Context {
  public static android.content.res.AssetManager assets;
  public final android.view.Window window = new android.view.Window();
  public android.view.View content;
  public final java.util.List<android.view.KeyEvent> keys = new java.util.ArrayList<>();
  protected void onCreate(android.os.Bundle state) {}
  protected void onPause() {}
  protected void onResume() {}
  protected void onDestroy() {}
  public void onWindowFocusChanged(boolean focused) {}
  public boolean dispatchKeyEvent(android.view.KeyEvent event) { keys.add(event); return false; }
  public android.view.Window getWindow() { return window; }
  public void setContentView(android.view.View view) { content = view; }
  public android.content.res.AssetManager getAssets() { return assets; }
  public boolean finished;
  public void finish() { finished = true; }
  public void runOnUiThread(Runnable action) { action.run(); }
}
