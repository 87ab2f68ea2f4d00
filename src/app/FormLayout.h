#pragma once
// Where the controls of Form1 stand, in twips (1440 to the inch), and the fixed texts of
// the window. The table is in tab order: focus moves down it, labels never take it.

#include <QRect>
#include <QSize>
#include <array>
#include <string_view>

class QWidget;

namespace shukei {

struct ControlPlace {
  std::string_view name;
  int left;
  int top;
  int width;
  int height;
};

inline constexpr std::string_view kFormName = "Form1";
inline constexpr int kClientWidth = 6675;
inline constexpr int kClientHeight = 6135;

inline constexpr std::array<ControlPlace, 17> kControlPlaces{{
    {"Drive1", 240, 360, 2775, 300},
    {"File1", 3600, 2160, 2775, 1170},
    {"Dir1", 3600, 360, 2775, 1350},
    {"Label1", 120, 120, 1095, 255},
    {"Label2", 3480, 120, 1095, 255},
    {"Label3", 3480, 1920, 1095, 255},
    {"List1", 240, 3840, 6135, 1860},
    {"Command1", 240, 2760, 2775, 375},
    {"Label4", 120, 3600, 1095, 255},
    {"Text1", 1920, 3120, 1095, 375},
    {"Text2", 240, 2040, 1335, 375},
    {"Command2", 240, 1680, 2775, 375},
    {"Label5", 120, 1080, 1695, 255},
    {"Text3", 240, 1305, 2775, 390},
    {"Label6", 1680, 1080, 1095, 255},
    {"Command3", 3960, 3480, 1935, 255},
    {"Command4", 240, 5775, 2775, 300},  // the summary, in the free band under List1
}};

// Beside Command4 in the free band under List1, the summary's own control: the folder of the
// previous survey to compare with. No specified control moves for it.
inline constexpr ControlPlace kPreviousPlace{"Previous", 3120, 5775, 3255, 300};
inline constexpr std::string_view kPreviousCaption = "前回と比べる…";
inline constexpr std::string_view kPreviousChosen = "前回: ";

// The captions of the labels as the window starts; Label6 becomes the counter at load.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kLabelCaptions{{
    {"Label1", "Drive"},
    {"Label2", "Path"},
    {"Label3", "File(s)"},
    {"Label4", "Message"},
    {"Label5", "Max        桁数 ="},
    {"Label6", "0"},
}};

// Messages of the window itself; a command's own messages come from the command.
inline constexpr std::string_view kDriveNotReady = "★★★ドライブ「%1」の準備ができていません";

// The place of a control in pixels, at the logical resolution of widget's screen.
QRect placeInPixels(const ControlPlace& place, const QWidget& widget);
QSize clientSizeInPixels(const QWidget& widget);

// The table entry of a control; every name used by the window is in the table.
const ControlPlace& placeOf(std::string_view name);

}  // namespace shukei
