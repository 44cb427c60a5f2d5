// The embedded engine loads ICU, which keeps its caches for the life of the
// process and never frees them; LeakSanitizer reports them at exit. Only
// allocations made inside those libraries are excused. (Thread-local roots
// stay in the scan: Qt's core library keeps memory reachable only from there.)
extern "C" const char* __lsan_default_suppressions()
{
  return "leak:libicuuc.so\n"
         "leak:libicui18n.so\n";
}
