package android.webkit;

// A stand-in: what the host uses of the framework's class, and what the test reads back.
public class ServiceWorkerController {
  private static final ServiceWorkerController one = new ServiceWorkerController();
  public ServiceWorkerClient client;
  public static ServiceWorkerController getInstance() { return one; }
  public void setServiceWorkerClient(ServiceWorkerClient client) { this.client = client; }
}
