#pragma once
// The kind of thing being dragged between the editors' controls, carried in the drag's data so that a
// drop target can tell what it receives.
#include <cstdint>

namespace shell {

inline constexpr char kDragSourceKindMime[] = "application/x-vanto-drag-source-kind";

enum class DragSourceKind : uint8_t {
  None = 0,
  ColorValue = 1,  // a colour value caption (the palette editor's sliders)
};

}  // namespace shell
