# The one activity: a full-screen WebView on the page, kept awake, paused with the activity (the
# page holds the game when it is hidden) and handed the back button as the page's Escape.
.class public final Lapp/suzul/Oyun;
.super Landroid/app/Activity;

.field private web:Landroid/webkit/WebView;

.method public constructor <init>()V
    .registers 1
    invoke-direct {p0}, Landroid/app/Activity;-><init>()V
    return-void
.end method

.method protected onCreate(Landroid/os/Bundle;)V
    .registers 5
    invoke-super {p0, p1}, Landroid/app/Activity;->onCreate(Landroid/os/Bundle;)V
    invoke-virtual {p0}, Lapp/suzul/Oyun;->getWindow()Landroid/view/Window;
    move-result-object v0
    # FLAG_KEEP_SCREEN_ON | FLAG_FULLSCREEN
    const/16 v1, 0x480
    invoke-virtual {v0, v1}, Landroid/view/Window;->addFlags(I)V

    # The assets are already in the package: a service worker gets no file and never installs.
    invoke-static {}, Landroid/webkit/ServiceWorkerController;->getInstance()Landroid/webkit/ServiceWorkerController;
    move-result-object v0
    new-instance v1, Lapp/suzul/Workers;
    invoke-direct {v1}, Lapp/suzul/Workers;-><init>()V
    invoke-virtual {v0, v1}, Landroid/webkit/ServiceWorkerController;->setServiceWorkerClient(Landroid/webkit/ServiceWorkerClient;)V

    new-instance v0, Landroid/webkit/WebView;
    invoke-direct {v0, p0}, Landroid/webkit/WebView;-><init>(Landroid/content/Context;)V
    iput-object v0, p0, Lapp/suzul/Oyun;->web:Landroid/webkit/WebView;
    invoke-virtual {v0}, Landroid/webkit/WebView;->getSettings()Landroid/webkit/WebSettings;
    move-result-object v1
    const/4 v2, 0x1
    invoke-virtual {v1, v2}, Landroid/webkit/WebSettings;->setJavaScriptEnabled(Z)V
    invoke-virtual {v1, v2}, Landroid/webkit/WebSettings;->setDomStorageEnabled(Z)V
    # Nothing but the page's own origin: no files, no content providers.
    const/4 v2, 0x0
    invoke-virtual {v1, v2}, Landroid/webkit/WebSettings;->setAllowFileAccess(Z)V
    invoke-virtual {v1, v2}, Landroid/webkit/WebSettings;->setAllowContentAccess(Z)V

    new-instance v1, Lapp/suzul/Assets;
    invoke-virtual {p0}, Lapp/suzul/Oyun;->getAssets()Landroid/content/res/AssetManager;
    move-result-object v2
    invoke-direct {v1, v2}, Lapp/suzul/Assets;-><init>(Landroid/content/res/AssetManager;)V
    invoke-virtual {v0, v1}, Landroid/webkit/WebView;->setWebViewClient(Landroid/webkit/WebViewClient;)V
    new-instance v1, Lapp/suzul/Bridge;
    invoke-direct {v1, p0}, Lapp/suzul/Bridge;-><init>(Landroid/app/Activity;)V
    const-string v2, "suzulHost"
    invoke-virtual {v0, v1, v2}, Landroid/webkit/WebView;->addJavascriptInterface(Ljava/lang/Object;Ljava/lang/String;)V
    invoke-virtual {p0, v0}, Lapp/suzul/Oyun;->setContentView(Landroid/view/View;)V
    const-string v1, "https://appassets.androidplatform.net/"
    invoke-virtual {v0, v1}, Landroid/webkit/WebView;->loadUrl(Ljava/lang/String;)V
    return-void
.end method

# The navigation bar hides too; a swipe brings it back for a moment.
.method public onWindowFocusChanged(Z)V
    .registers 4
    invoke-super {p0, p1}, Landroid/app/Activity;->onWindowFocusChanged(Z)V
    if-eqz p1, :done
    invoke-virtual {p0}, Lapp/suzul/Oyun;->getWindow()Landroid/view/Window;
    move-result-object v0
    invoke-virtual {v0}, Landroid/view/Window;->getDecorView()Landroid/view/View;
    move-result-object v0
    # LAYOUT_STABLE | LAYOUT_HIDE_NAVIGATION | LAYOUT_FULLSCREEN | HIDE_NAVIGATION | FULLSCREEN
    # | IMMERSIVE_STICKY
    const/16 v1, 0x1706
    invoke-virtual {v0, v1}, Landroid/view/View;->setSystemUiVisibility(I)V
    :done
    return-void
.end method

# Paused, the WebView hides the page, whose visibility hold stops the game (a run pauses).
.method protected onPause()V
    .registers 2
    iget-object v0, p0, Lapp/suzul/Oyun;->web:Landroid/webkit/WebView;
    invoke-virtual {v0}, Landroid/webkit/WebView;->onPause()V
    invoke-super {p0}, Landroid/app/Activity;->onPause()V
    return-void
.end method

.method protected onResume()V
    .registers 2
    invoke-super {p0}, Landroid/app/Activity;->onResume()V
    iget-object v0, p0, Lapp/suzul/Oyun;->web:Landroid/webkit/WebView;
    invoke-virtual {v0}, Landroid/webkit/WebView;->onResume()V
    return-void
.end method

.method protected onDestroy()V
    .registers 2
    iget-object v0, p0, Lapp/suzul/Oyun;->web:Landroid/webkit/WebView;
    invoke-virtual {v0}, Landroid/webkit/WebView;->destroy()V
    invoke-super {p0}, Landroid/app/Activity;->onDestroy()V
    return-void
.end method

# Back is the page's Escape, which pauses a run and asks before leaving the menu; the package
# never closes behind the player's back (the exit question's answer does).
.method public dispatchKeyEvent(Landroid/view/KeyEvent;)Z
    .registers 5
    invoke-virtual {p1}, Landroid/view/KeyEvent;->getKeyCode()I
    move-result v0
    # KEYCODE_BACK
    const/4 v1, 0x4
    if-eq v0, v1, :back
    invoke-super {p0, p1}, Landroid/app/Activity;->dispatchKeyEvent(Landroid/view/KeyEvent;)Z
    move-result v0
    return v0
    :back
    invoke-virtual {p1}, Landroid/view/KeyEvent;->getAction()I
    move-result v0
    if-nez v0, :taken
    invoke-virtual {p1}, Landroid/view/KeyEvent;->getRepeatCount()I
    move-result v0
    if-nez v0, :taken
    iget-object v0, p0, Lapp/suzul/Oyun;->web:Landroid/webkit/WebView;
    # ACTION_DOWN then ACTION_UP of KEYCODE_ESCAPE
    const/4 v1, 0x0
    invoke-static {v0, v1}, Lapp/suzul/Oyun;->escape(Landroid/webkit/WebView;I)V
    const/4 v1, 0x1
    invoke-static {v0, v1}, Lapp/suzul/Oyun;->escape(Landroid/webkit/WebView;I)V
    :taken
    const/4 v0, 0x1
    return v0
.end method

.method private static escape(Landroid/webkit/WebView;I)V
    .registers 4
    new-instance v0, Landroid/view/KeyEvent;
    const/16 v1, 0x6f
    invoke-direct {v0, p1, v1}, Landroid/view/KeyEvent;-><init>(II)V
    invoke-virtual {p0, v0}, Landroid/webkit/WebView;->dispatchKeyEvent(Landroid/view/KeyEvent;)Z
    return-void
.end method
