// The embedded engine loads ICU, which keeps its caches for the life of the
// process and never frees them; LeakSanitizer reports them at exit. Only
// allocations made inside those libraries are excused.
extern "C" const char* __lsan_default_suppressions()
{
  return "leak:libicuuc.so\n"
         "leak:libicui18n.so\n";
}

// With the engine's libraries loaded at run time (the OLE DB provider loads
// them through the OO API), the leak checker's walk over the main thread's
// dynamic thread-local blocks reads a range that is not mapped and the
// checker itself crashes at exit. Without thread-local roots a pointer kept
// only there would be reported as a leak, never hidden.
extern "C" const char* __lsan_default_options()
{
  return "use_tls=0";
}
