#pragma once
// The 4bpp ripper's message boxes: what it refused (a missing file, no tiles), each in its own box.
#include <string>
#include <vector>

class QWidget;

namespace render {

// One critical message box for each text, titled as the ripper titles them, in order.
void ShowRipperRefusals(QWidget* parent, const std::vector<std::string>& refusals);

}  // namespace render
