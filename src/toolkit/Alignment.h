// TAlignment: horizontal placement of text inside its box.
#pragma once

#include <QObject>

namespace TkText {
Q_NAMESPACE
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
Q_ENUM_NS(TAlignment)
} // namespace TkText
using namespace TkText;
