// The simulator's engine library; its protocol files live beside this one.
namespace modsim {
const char *version() { return "1.0"; }
} // namespace modsim
