# Answers the page's one https origin from the package's assets/site, as a web host would: the
# page is a secure context (storage, Web Locks) with nothing on the network. Every other address
# is refused, and so is any path that could reach outside the site's folder.
.class public final Lapp/suzul/Assets;
.super Landroid/webkit/WebViewClient;

.field public static final HOST:Ljava/lang/String; = "appassets.androidplatform.net"

# Names of the site's files: segments of plain characters, none empty or starting with a dot, so
# no "..", no hidden files and nothing but what the build put there.
.field public static final NAME:Ljava/lang/String; = "[A-Za-z0-9_-][A-Za-z0-9_.-]*(/[A-Za-z0-9_-][A-Za-z0-9_.-]*)*"

# Ending, type: what a host sends for each of the page's kinds of file.
.field private static final TYPES:[Ljava/lang/String;

.field private final assets:Landroid/content/res/AssetManager;

.method static constructor <clinit>()V
    .registers 3
    const/16 v0, 0x12
    new-array v0, v0, [Ljava/lang/String;
    const/4 v1, 0x0
    const-string v2, ".html"
    aput-object v2, v0, v1
    const/4 v1, 0x1
    const-string v2, "text/html"
    aput-object v2, v0, v1
    const/4 v1, 0x2
    const-string v2, ".js"
    aput-object v2, v0, v1
    const/4 v1, 0x3
    const-string v2, "text/javascript"
    aput-object v2, v0, v1
    const/4 v1, 0x4
    const-string v2, ".wasm"
    aput-object v2, v0, v1
    const/4 v1, 0x5
    const-string v2, "application/wasm"
    aput-object v2, v0, v1
    const/4 v1, 0x6
    const-string v2, ".webmanifest"
    aput-object v2, v0, v1
    const/4 v1, 0x7
    const-string v2, "application/manifest+json"
    aput-object v2, v0, v1
    const/16 v1, 0x8
    const-string v2, ".json"
    aput-object v2, v0, v1
    const/16 v1, 0x9
    const-string v2, "application/json"
    aput-object v2, v0, v1
    const/16 v1, 0xa
    const-string v2, ".png"
    aput-object v2, v0, v1
    const/16 v1, 0xb
    const-string v2, "image/png"
    aput-object v2, v0, v1
    const/16 v1, 0xc
    const-string v2, ".svg"
    aput-object v2, v0, v1
    const/16 v1, 0xd
    const-string v2, "image/svg+xml"
    aput-object v2, v0, v1
    const/16 v1, 0xe
    const-string v2, ".css"
    aput-object v2, v0, v1
    const/16 v1, 0xf
    const-string v2, "text/css"
    aput-object v2, v0, v1
    const/16 v1, 0x10
    const-string v2, ".data"
    aput-object v2, v0, v1
    const/16 v1, 0x11
    const-string v2, "application/octet-stream"
    aput-object v2, v0, v1
    sput-object v0, Lapp/suzul/Assets;->TYPES:[Ljava/lang/String;
    return-void
.end method

.method public constructor <init>(Landroid/content/res/AssetManager;)V
    .registers 2
    invoke-direct {p0}, Landroid/webkit/WebViewClient;-><init>()V
    iput-object p1, p0, Lapp/suzul/Assets;->assets:Landroid/content/res/AssetManager;
    return-void
.end method

.method public shouldInterceptRequest(Landroid/webkit/WebView;Landroid/webkit/WebResourceRequest;)Landroid/webkit/WebResourceResponse;
    .registers 4
    invoke-interface {p2}, Landroid/webkit/WebResourceRequest;->getUrl()Landroid/net/Uri;
    move-result-object v0
    invoke-direct {p0, v0}, Lapp/suzul/Assets;->answer(Landroid/net/Uri;)Landroid/webkit/WebResourceResponse;
    move-result-object v0
    return-object v0
.end method

# The page's own addresses stay in the WebView; any other (the maker's pages in the settings)
# opens where the phone opens links.
.method public shouldOverrideUrlLoading(Landroid/webkit/WebView;Landroid/webkit/WebResourceRequest;)Z
    .registers 6
    invoke-interface {p2}, Landroid/webkit/WebResourceRequest;->getUrl()Landroid/net/Uri;
    move-result-object v0
    invoke-static {v0}, Lapp/suzul/Assets;->ours(Landroid/net/Uri;)Z
    move-result v1
    if-eqz v1, :elsewhere
    const/4 v1, 0x0
    return v1
    :elsewhere
    new-instance v1, Landroid/content/Intent;
    const-string v2, "android.intent.action.VIEW"
    invoke-direct {v1, v2, v0}, Landroid/content/Intent;-><init>(Ljava/lang/String;Landroid/net/Uri;)V
    :try_start
    invoke-virtual {p1}, Landroid/webkit/WebView;->getContext()Landroid/content/Context;
    move-result-object v2
    invoke-virtual {v2, v1}, Landroid/content/Context;->startActivity(Landroid/content/Intent;)V
    :try_end
    .catch Landroid/content/ActivityNotFoundException; {:try_start .. :try_end} :none
    :none
    const/4 v1, 0x1
    return v1
.end method

.method public static ours(Landroid/net/Uri;)Z
    .registers 3
    const-string v0, "https"
    invoke-virtual {p0}, Landroid/net/Uri;->getScheme()Ljava/lang/String;
    move-result-object v1
    invoke-virtual {v0, v1}, Ljava/lang/String;->equals(Ljava/lang/Object;)Z
    move-result v0
    if-eqz v0, :no
    sget-object v0, Lapp/suzul/Assets;->HOST:Ljava/lang/String;
    invoke-virtual {p0}, Landroid/net/Uri;->getHost()Ljava/lang/String;
    move-result-object v1
    invoke-virtual {v0, v1}, Ljava/lang/String;->equals(Ljava/lang/Object;)Z
    move-result v0
    :no
    return v0
.end method

# The file an address names in the site's folder, or null for one outside it.
.method public static fileOf(Landroid/net/Uri;)Ljava/lang/String;
    .registers 4
    invoke-static {p0}, Lapp/suzul/Assets;->ours(Landroid/net/Uri;)Z
    move-result v0
    if-eqz v0, :outside
    invoke-virtual {p0}, Landroid/net/Uri;->getPath()Ljava/lang/String;
    move-result-object v0
    if-eqz v0, :outside
    const-string v1, "/"
    invoke-virtual {v0, v1}, Ljava/lang/String;->equals(Ljava/lang/Object;)Z
    move-result v2
    if-eqz v2, :named
    const-string v0, "/index.html"
    :named
    invoke-virtual {v0, v1}, Ljava/lang/String;->startsWith(Ljava/lang/String;)Z
    move-result v2
    if-eqz v2, :outside
    const/4 v1, 0x1
    invoke-virtual {v0, v1}, Ljava/lang/String;->substring(I)Ljava/lang/String;
    move-result-object v0
    sget-object v1, Lapp/suzul/Assets;->NAME:Ljava/lang/String;
    invoke-virtual {v0, v1}, Ljava/lang/String;->matches(Ljava/lang/String;)Z
    move-result v2
    if-eqz v2, :outside
    return-object v0
    :outside
    const/4 v0, 0x0
    return-object v0
.end method

.method public static typeOf(Ljava/lang/String;)Ljava/lang/String;
    .registers 5
    sget-object v0, Lapp/suzul/Assets;->TYPES:[Ljava/lang/String;
    const/4 v1, 0x0
    :next
    array-length v2, v0
    if-ge v1, v2, :unknown
    aget-object v2, v0, v1
    invoke-virtual {p0, v2}, Ljava/lang/String;->endsWith(Ljava/lang/String;)Z
    move-result v2
    add-int/lit8 v1, v1, 0x2
    if-eqz v2, :next
    add-int/lit8 v1, v1, -0x1
    aget-object v2, v0, v1
    return-object v2
    :unknown
    const-string v2, "application/octet-stream"
    return-object v2
.end method

.method private answer(Landroid/net/Uri;)Landroid/webkit/WebResourceResponse;
    .registers 9
    invoke-static {p1}, Lapp/suzul/Assets;->fileOf(Landroid/net/Uri;)Ljava/lang/String;
    move-result-object v0
    if-nez v0, :inside
    const/16 v1, 0x193
    const-string v2, "Forbidden"
    invoke-static {v1, v2}, Lapp/suzul/Assets;->refusal(ILjava/lang/String;)Landroid/webkit/WebResourceResponse;
    move-result-object v1
    return-object v1
    :inside
    :try_start
    iget-object v1, p0, Lapp/suzul/Assets;->assets:Landroid/content/res/AssetManager;
    new-instance v2, Ljava/lang/StringBuilder;
    const-string v3, "site/"
    invoke-direct {v2, v3}, Ljava/lang/StringBuilder;-><init>(Ljava/lang/String;)V
    invoke-virtual {v2, v0}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v2}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v2
    invoke-virtual {v1, v2}, Landroid/content/res/AssetManager;->open(Ljava/lang/String;)Ljava/io/InputStream;
    move-result-object v6
    :try_end
    .catch Ljava/io/IOException; {:try_start .. :try_end} :missing
    invoke-static {v0}, Lapp/suzul/Assets;->typeOf(Ljava/lang/String;)Ljava/lang/String;
    move-result-object v1
    invoke-static {v1}, Lapp/suzul/Assets;->encodingOf(Ljava/lang/String;)Ljava/lang/String;
    move-result-object v2
    const/16 v3, 0xc8
    const-string v4, "OK"
    invoke-static {}, Lapp/suzul/Assets;->headers()Ljava/util/Map;
    move-result-object v5
    new-instance v0, Landroid/webkit/WebResourceResponse;
    invoke-direct/range {v0 .. v6}, Landroid/webkit/WebResourceResponse;-><init>(Ljava/lang/String;Ljava/lang/String;ILjava/lang/String;Ljava/util/Map;Ljava/io/InputStream;)V
    return-object v0
    :missing
    const/16 v1, 0x194
    const-string v2, "Not Found"
    invoke-static {v1, v2}, Lapp/suzul/Assets;->refusal(ILjava/lang/String;)Landroid/webkit/WebResourceResponse;
    move-result-object v1
    return-object v1
.end method

.method private static encodingOf(Ljava/lang/String;)Ljava/lang/String;
    .registers 3
    const-string v0, "text/"
    invoke-virtual {p0, v0}, Ljava/lang/String;->startsWith(Ljava/lang/String;)Z
    move-result v0
    if-nez v0, :text
    const-string v0, "json"
    invoke-virtual {p0, v0}, Ljava/lang/String;->endsWith(Ljava/lang/String;)Z
    move-result v0
    if-nez v0, :text
    const/4 v0, 0x0
    return-object v0
    :text
    const-string v0, "utf-8"
    return-object v0
.end method

# A new package's files show at once: nothing is kept from the last one.
.method private static headers()Ljava/util/Map;
    .registers 3
    new-instance v0, Ljava/util/HashMap;
    invoke-direct {v0}, Ljava/util/HashMap;-><init>()V
    const-string v1, "Cache-Control"
    const-string v2, "no-cache"
    invoke-interface {v0, v1, v2}, Ljava/util/Map;->put(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/Object;
    return-object v0
.end method

.method public static refusal(ILjava/lang/String;)Landroid/webkit/WebResourceResponse;
    .registers 9
    move v3, p0
    move-object v4, p1
    const-string v1, "text/plain"
    const-string v2, "utf-8"
    invoke-static {}, Lapp/suzul/Assets;->headers()Ljava/util/Map;
    move-result-object v5
    new-instance v6, Ljava/io/ByteArrayInputStream;
    const/4 v0, 0x0
    new-array v0, v0, [B
    invoke-direct {v6, v0}, Ljava/io/ByteArrayInputStream;-><init>([B)V
    new-instance v0, Landroid/webkit/WebResourceResponse;
    invoke-direct/range {v0 .. v6}, Landroid/webkit/WebResourceResponse;-><init>(Ljava/lang/String;Ljava/lang/String;ILjava/lang/String;Ljava/util/Map;Ljava/io/InputStream;)V
    return-object v0
.end method
