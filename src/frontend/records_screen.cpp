/*
 * Shows the stored level records in a table and lets the player clear them. Awake writes the fixed
 * labels once, while Refresh rereads the records and totals and rewrites the changing figures; it
 * runs before the screen opens and again after a reset. The open button swaps the menu panel for
 * the records panel and the back button swaps them back, with the confirm dialog closed both ways.
 */
#include "frontend/records_screen.h"

#include <string>

#include "audio/play_sound.h"
#include "frontend/record_widgets.h"
#include "game/object_switches.h"
#include "game/progress_texts.h"
#include "gameplay/level_records.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/transform.h"
#include "platform/ui.h"

namespace rookshot {
namespace {

// The screen's fixed labels: child path under the records panel, text.
struct Label {
  const char* path;
  const char* text;
};
// The paths must match the children of the records panel; a path that finds no child is passed
// over silently, so a renamed child simply keeps the text it had.
constexpr Label kLabels[] = {
    {"Title", texts::kRecordsTitle},
    {"Table/Header/Field", texts::kColumnField},
    {"Table/Header/Stars", texts::kColumnStars},
    {"Table/Header/Time", texts::kColumnTime},
    {"Table/Header/Accuracy", texts::kColumnAccuracy},
    {"Table/Header/HeadShots", texts::kColumnHeadShots},
    {"Back/Label", texts::kBackButton},
    {"Reset/Label", texts::kResetButton},
    {"Confirm/Frame/Question", texts::kResetQuestion},
    {"Confirm/Frame/Yes/Label", texts::kYes},
    {"Confirm/Frame/No/Label", texts::kNo},
};

}  // namespace

void RecordsScreen::Declare(TypeDecl<RecordsScreen>& d) {
  d.Base<Behaviour>()
      .Field("menuPanel", &RecordsScreen::menuPanel)
      .Field("recordsPanel", &RecordsScreen::recordsPanel)
      .Field("confirmDialog", &RecordsScreen::confirmDialog)
      .Field("rows", &RecordsScreen::rows)
      .Field("totalsText", &RecordsScreen::totalsText)
      .Field("openButtonLabel", &RecordsScreen::openButtonLabel)
      .Field("starOn", &RecordsScreen::starOn)
      .Field("starOff", &RecordsScreen::starOff)
      .Method("openBtnClickedRecords", &RecordsScreen::openBtnClickedRecords)
      .Method("backBtnClickedRecords", &RecordsScreen::backBtnClickedRecords)
      .Method("resetBtnClickedRecords", &RecordsScreen::resetBtnClickedRecords)
      .Method("yesBtnClickedReset", &RecordsScreen::yesBtnClickedReset)
      .Method("noBtnClickedReset", &RecordsScreen::noBtnClickedReset);
}

void RecordsScreen::Awake() {
  if (Text* label = openButtonLabel.Get()) label->text = texts::kRecordsButton;
  if (GameObject* panel = recordsPanel.Get()) {
    for (const Label& l : kLabels) SetChildText(*panel, l.path, l.text);
  }
}

void RecordsScreen::Update() {
  // The menu controller's own back-key rules see neither this screen nor
  // its dialog, so the key is this screen's while it is open.
  if (!IsOpen(recordsPanel) || !Input::BackPressed()) return;
  // The dialog lies over the table, so the first press answers no and a second one leaves the
  // screen.
  if (IsOpen(confirmDialog)) {
    noBtnClickedReset();
  } else {
    backBtnClickedRecords();
  }
}

void RecordsScreen::openBtnClickedRecords() {
  // The figures are reread before the panel shows, so results from play since the last visit are
  // in place when it appears.
  Refresh();
  Show(confirmDialog, false);
  Show(recordsPanel, true);
  Show(menuPanel, false);
  Click();
}

void RecordsScreen::backBtnClickedRecords() {
  Show(confirmDialog, false);
  Show(menuPanel, true);
  Show(recordsPanel, false);
  Click();
}

void RecordsScreen::resetBtnClickedRecords() {
  Show(confirmDialog, true);
  Click();
}

void RecordsScreen::yesBtnClickedReset() {
  ResetRecords();
  Show(confirmDialog, false);
  // The rows still hold the old figures after the reset, so they are filled again from the store.
  Refresh();
  Click();
}

void RecordsScreen::noBtnClickedReset() {
  Show(confirmDialog, false);
  Click();
}

void RecordsScreen::Refresh() {
  for (size_t i = 0; i < rows.size(); ++i) {
    GameObject* row = rows[i].Get();
    if (row == nullptr) continue;
    // Levels count from 1, so row 0 shows level 1. An empty entry is skipped without shifting the
    // levels of the rows after it.
    const int level = static_cast<int>(i) + 1;
    const LevelRecord r = LoadLevelRecord(level);
    SetChildText(*row, "Field", texts::Format(texts::kRowField, level));
    PaintStars(*row, r.stars, starOn, starOff);
    SetChildText(*row, "Time", FormatTenths(r.timeTenths));
    SetChildText(*row, "Accuracy", FormatPerMille(r.accuracy));
    // A negative count means no record yet and shows the mark; zero is a real result and shows as
    // 0.
    SetChildText(*row, "HeadShots", r.headShots < 0 ? std::string(texts::kNotYet) : std::to_string(r.headShots));
  }
  const RecordTotals t = LoadRecordTotals();
  // The product is widened first, since hits * 100 would overflow a 32-bit int beyond about 21
  // million hits. The division rounds down, so 2 hits in 3 shots give 66, and no shots at all give
  // 0.
  const int hitRate = t.shots > 0 ? static_cast<int>(static_cast<long long>(t.hits) * 100 / t.shots) : 0;
  if (Text* totals = totalsText.Get()) totals->text = texts::Format(texts::kTotals, t.crows, t.shots, hitRate, t.coins);
}

// Stays silent when there is no PlaySound instance.
void RecordsScreen::Click() {
  if (PlaySound* sound = PlaySound::instance.Get()) sound->PlayButtonSound();
}

}  // namespace rookshot
