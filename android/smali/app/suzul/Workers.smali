# A service worker's requests, its own script's included: none is answered, so none installs.
# The page's files are in the package already; a second copy would only go stale.
.class public final Lapp/suzul/Workers;
.super Landroid/webkit/ServiceWorkerClient;

.method public constructor <init>()V
    .registers 1
    invoke-direct {p0}, Landroid/webkit/ServiceWorkerClient;-><init>()V
    return-void
.end method

.method public shouldInterceptRequest(Landroid/webkit/WebResourceRequest;)Landroid/webkit/WebResourceResponse;
    .registers 4
    const/16 v0, 0x194
    const-string v1, "Not Found"
    invoke-static {v0, v1}, Lapp/suzul/Assets;->refusal(ILjava/lang/String;)Landroid/webkit/WebResourceResponse;
    move-result-object v0
    return-object v0
.end method
