// The host's own logic, from the package's classes.dex turned into JVM classes by enjarify, run
// against the framework stand-ins beside it: what it answers for each address, the back button,
// pause and resume. Usage: java HostTest ASSETS_FOLDER (the package's assets, unpacked).
import android.app.Activity;
import android.content.res.AssetManager;
import android.net.Uri;
import android.view.KeyEvent;
import android.webkit.ServiceWorkerClient;
import android.webkit.ServiceWorkerController;
import android.webkit.WebResourceResponse;
import android.webkit.WebView;
import android.webkit.WebViewClient;
import java.io.File;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.List;
import java.util.Map;
import java.util.stream.Stream;

public class HostTest {
  static final String ORIGIN = "https://appassets.androidplatform.net";
  // What a web host sends for each kind of the page's files; wasm streams only as application/wasm.
  static final Map<String, String> TYPES = Map.of(".html", "text/html", ".js", "text/javascript",
      ".wasm", "application/wasm", ".data", "application/octet-stream", ".json", "application/json",
      ".webmanifest", "application/manifest+json", ".png", "image/png");
  static int failures = 0;

  static void check(boolean ok, String what) {
    if (!ok) {
      ++failures;
      System.err.println("HostTest: FAILED " + what);
    }
  }

  // The framework calls these; they are protected, as in Activity.
  static void lifecycle(Activity activity, String name) throws Exception {
    for (java.lang.reflect.Method m : activity.getClass().getDeclaredMethods())
      if (m.getName().equals(name)) {
        m.setAccessible(true);
        m.invoke(activity, new Object[m.getParameterCount()]);
        return;
      }
    check(false, "the activity has " + name);
  }

  static WebResourceResponse ask(WebViewClient client, WebView view, String url) {
    return client.shouldInterceptRequest(view, () -> Uri.parse(url));
  }

  public static void main(String[] args) throws Exception {
    Path assets = Path.of(args[0]);
    Activity.assets = new AssetManager(assets.toFile());
    app.suzul.Oyun activity = new app.suzul.Oyun();
    lifecycle(activity, "onCreate");

    WebView web = (WebView) activity.content;
    check(web != null, "the activity shows a WebView");
    check((activity.window.flags & 0x80) != 0, "the screen is kept on (FLAG_KEEP_SCREEN_ON)");
    check((activity.window.flags & 0x400) != 0, "the window is full-screen (FLAG_FULLSCREEN)");
    check(web.settings.javaScript && web.settings.domStorage, "JavaScript and DOM storage are on");
    check(!web.settings.fileAccess && !web.settings.contentAccess, "files and content providers are off");
    check((ORIGIN + "/").equals(web.url), "the page loads from " + ORIGIN + "/, not " + web.url);
    WebViewClient client = web.client;
    check(client != null, "the WebView has the host's client");

    // Every file of the package's site, byte for byte with its type; "/" is the page.
    Path site = assets.resolve("site");
    List<Path> files;
    try (Stream<Path> all = Files.walk(site)) {
      files = all.filter(Files::isRegularFile).toList();
    }
    check(files.size() >= 8, "the site has its files: " + files);
    for (Path file : files) {
      String name = site.relativize(file).toString().replace(File.separatorChar, '/');
      WebResourceResponse answer = ask(client, web, ORIGIN + "/" + name);
      String type = TYPES.get(name.substring(name.lastIndexOf('.')));
      check(answer != null && answer.status == 200, name + " is answered 200");
      if (answer == null || answer.status != 200) continue;
      check(answer.mimeType.equals(type), name + " is " + type + ", not " + answer.mimeType);
      check(Arrays.equals(answer.data.readAllBytes(), Files.readAllBytes(file)), name + " is the package's bytes");
    }
    WebResourceResponse page = ask(client, web, ORIGIN + "/");
    check(page.status == 200 && page.mimeType.equals("text/html") && "utf-8".equals(page.encoding)
        && Arrays.equals(page.data.readAllBytes(), Files.readAllBytes(site.resolve("index.html"))),
        "/ is index.html in utf-8");

    // Nothing outside the site's folder, on no other origin, and no service worker.
    Object[][] refused = {
        {"/../AndroidManifest.xml", 403}, {"/%2e%2e/%2e%2e/classes.dex", 403},
        {"/icons/../../site/index.html", 403}, {"/.hidden", 403}, {"//index.html", 403},
        {"/icons/", 403}, {"/index.html%00.png", 403}, {"/a%5cb", 403},
        {"/sw.js", 404}, {"/nothing.html", 404}, {"/images/android-logo-mask.png", 404},
    };
    for (Object[] row : refused) {
      WebResourceResponse answer = ask(client, web, ORIGIN + row[0]);
      check(answer != null && answer.status == (int) row[1] && answer.data.readAllBytes().length == 0,
          row[0] + " is refused with " + row[1] + (answer == null ? ", not left to the network" : ", not " + answer.status));
    }
    for (String other : List.of("http://appassets.androidplatform.net/index.html",
        "https://elsewhere.example/index.html", "https://appassets.androidplatform.net.example/index.html")) {
      WebResourceResponse answer = ask(client, web, other);
      check(answer != null && answer.status == 403, other + " is refused");
    }
    ServiceWorkerClient workers = ServiceWorkerController.getInstance().client;
    check(workers != null, "service workers have the host's client");
    if (workers != null) {
      WebResourceResponse script = workers.shouldInterceptRequest(() -> Uri.parse(ORIGIN + "/sw.js"));
      check(script != null && script.status == 404, "a service worker's script is not found");
    }

    // Links: the page's own stay, others go to the phone's browser.
    check(!client.shouldOverrideUrlLoading(web, () -> Uri.parse(ORIGIN + "/index.html")), "the page's own address stays");
    String link = "https://www.instagram.com/example";
    check(client.shouldOverrideUrlLoading(web, () -> Uri.parse(link)), "a link elsewhere leaves the WebView");
    check(activity.started.size() == 1 && activity.started.get(0).action.equals("android.intent.action.VIEW")
        && activity.started.get(0).data.toString().equals(link), "a link elsewhere opens in the phone's browser");

    // Back: one Escape, down and up, to the page for each press; never to the activity, which
    // would close. Other keys go the usual way.
    Object[][] keys = {  // key, action, repeat, Escapes the page gets, reaches the activity
        {KeyEvent.KEYCODE_BACK, KeyEvent.ACTION_DOWN, 0, 2, false},
        {KeyEvent.KEYCODE_BACK, KeyEvent.ACTION_DOWN, 1, 0, false},
        {KeyEvent.KEYCODE_BACK, KeyEvent.ACTION_UP, 0, 0, false},
        {24 /* volume up */, KeyEvent.ACTION_DOWN, 0, 0, true},
    };
    for (Object[] row : keys) {
      web.keys.clear();
      activity.keys.clear();
      boolean taken = activity.dispatchKeyEvent(new KeyEvent(0, 0, (int) row[1], (int) row[0], (int) row[2]));
      String what = "key " + row[0] + " action " + row[1] + " repeat " + row[2];
      check(web.keys.size() == (int) row[3], what + ": the page gets " + row[3] + " key events, not " + web.keys.size());
      for (int i = 0; i < web.keys.size(); ++i)
        check(web.keys.get(i).getKeyCode() == KeyEvent.KEYCODE_ESCAPE && web.keys.get(i).getAction() == i,
            what + ": the page gets Escape down then up");
      check(activity.keys.isEmpty() != (boolean) row[4], what + (row[4].equals(true) ? " reaches" : " does not reach") + " the activity");
      check(taken == !(boolean) row[4], what + " is taken by the host only if it is Back");
    }

    // The exit question's yes reaches the host through the page's only bridge, and closes it.
    Object bridge = web.bridges.get("suzulHost");
    check(web.bridges.size() == 1 && bridge != null, "the page has one bridge, window.suzulHost: " + web.bridges.keySet());
    if (bridge != null) {
      // Its annotation is checked in the dex itself (run.sh): enjarify leaves annotations out.
      java.lang.reflect.Method quit = bridge.getClass().getMethod("quit");
      check(!activity.finished, "the activity runs until asked");
      quit.invoke(bridge);
      check(activity.finished, "quit() finishes the activity");
    }

    // The activity's pause is the WebView's: the page hides and holds the game.
    lifecycle(activity, "onPause");
    check(web.paused, "a paused activity pauses the WebView");
    lifecycle(activity, "onResume");
    check(!web.paused, "a resumed activity resumes the WebView");
    activity.onWindowFocusChanged(true);
    check(activity.window.decor.systemUi == 0x1706, "with focus the system bars hide (immersive sticky)");
    lifecycle(activity, "onDestroy");
    check(web.destroyed, "the WebView goes with the activity");

    System.out.println("HostTest: " + files.size() + " files, " + refused.length + " refused paths, "
        + keys.length + " keys; " + (failures == 0 ? "all passed" : failures + " FAILED"));
    System.exit(failures == 0 ? 0 : 1);
  }
}
