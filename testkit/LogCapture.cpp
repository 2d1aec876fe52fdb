// Test fixtures shared by the test programs.
namespace testkit {
int TestkitVersion() { return 1; }
}  // namespace testkit
