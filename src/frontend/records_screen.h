// The records screen, opened from the main menu: per level the best stars,
// time, accuracy and head shots; the totals of all play; and a reset of the
// records alone, asked first. It lives on the menu canvas, so its open
// button finds it while the screen itself is hidden.
#pragma once

#include <vector>

#include "platform/assets.h"
#include "platform/component.h"
#include "platform/object.h"

namespace rookshot {

class GameObject;
class Sprite;
class Text;

class RecordsScreen final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "RecordsScreen";
  static void Declare(TypeDecl<RecordsScreen>& d);

  Ref<GameObject> menuPanel;
  Ref<GameObject> recordsPanel;
  Ref<GameObject> confirmDialog;
  // One row a level, in level order; each holds "Field", "Star_1".."Star_3",
  // "Time", "Accuracy" and "HeadShots".
  std::vector<Ref<GameObject>> rows;
  Ref<Text> totalsText;
  // The main menu's button label, set from the same table as the screen.
  Ref<Text> openButtonLabel;
  AssetRef<Sprite> starOn;
  AssetRef<Sprite> starOff;

  void openBtnClickedRecords();
  void backBtnClickedRecords();
  void resetBtnClickedRecords();
  void yesBtnClickedReset();
  void noBtnClickedReset();

  void Awake() override;
  void Update() override;

 private:
  void Refresh();
  void Click();
};

}  // namespace rookshot
