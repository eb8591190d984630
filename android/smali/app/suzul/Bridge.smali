# The page's one way to the host, as window.suzulHost: the exit question's yes closes the app,
# which a page cannot do by itself. Called on the WebView's own thread; the activity finishes on
# its main thread.
.class public final Lapp/suzul/Bridge;
.super Ljava/lang/Object;
.implements Ljava/lang/Runnable;

.field private final activity:Landroid/app/Activity;

.method public constructor <init>(Landroid/app/Activity;)V
    .registers 2
    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    iput-object p1, p0, Lapp/suzul/Bridge;->activity:Landroid/app/Activity;
    return-void
.end method

.method public quit()V
    .registers 2
    .annotation runtime Landroid/webkit/JavascriptInterface;
    .end annotation
    iget-object v0, p0, Lapp/suzul/Bridge;->activity:Landroid/app/Activity;
    invoke-virtual {v0, p0}, Landroid/app/Activity;->runOnUiThread(Ljava/lang/Runnable;)V
    return-void
.end method

.method public run()V
    .registers 2
    iget-object v0, p0, Lapp/suzul/Bridge;->activity:Landroid/app/Activity;
    invoke-virtual {v0}, Landroid/app/Activity;->finish()V
    return-void
.end method
