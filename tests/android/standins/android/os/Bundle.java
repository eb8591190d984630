package android.os;

// A stand-in: what the host uses of the framework's class, and what the test reads back.
public class Bundle {}
