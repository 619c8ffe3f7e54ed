// Keeps the shared library non-empty before any game source exists.
namespace { [[maybe_unused]] int keepEngine = 0; }
