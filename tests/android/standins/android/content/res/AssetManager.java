package android.content.res;

// A stand-in: what the host uses of the framework's class, and what the test reads back.
public class AssetManager {
  private final java.io.File root;
  public AssetManager(java.io.File root) { this.root = root; }
  // As the real one: a name is a path under the package's assets, or not found.
  public java.io.InputStream open(String name) throws java.io.IOException {
    return new java.io.FileInputStream(new java.io.File(root, name));
  }
}
