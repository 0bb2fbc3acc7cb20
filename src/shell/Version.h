#pragma once
// The program's version: the About box's version line and `vanto --version` both show it, and the build
// reads it from here for its own version.
namespace shell {

inline constexpr char kProgramVersion[] = "3.0.00";

}  // namespace shell
