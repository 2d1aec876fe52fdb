// The game library; its subsystems are added folder by folder.
namespace zirvel {
int GameModuleVersion() { return 1; }
}  // namespace zirvel
