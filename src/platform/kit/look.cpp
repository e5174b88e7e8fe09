// FPSController and MouseLook.
#include <cmath>

#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/kit.h"
#include "platform/kit/kit_internal.h"
#include "platform/render.h"
#include "platform/time.h"
#include "platform/type_info.h"

namespace rookshot {
namespace {

// The mouse's travel since the last call; nothing on the first.
Vector2 MouseTravel(Vector2& last, bool& have) {
  const Vector2 now = Input::mousePosition();
  // Without an earlier position the travel is zero, so clearing the flag makes the next call start
  // afresh instead of returning a jump.
  const Vector2 travel = have ? now - last : Vector2::Zero();
  last = now;
  have = true;
  return travel;
}

// Narrower views turn slower, so a pixel of drag moves what the player
// sees by the same share of the screen at every zoom step: the screen spans
// tan(fov / 2), not the angle itself.
float ZoomShare(const GameObject& rig) {
  const GunHandler* gun = rig.GetComponentInChildren<GunHandler>();
  // Without a gun, or with a base angle whose half tangent is unusable as a divisor, turning keeps
  // its full speed.
  if (gun == nullptr || gun->baseFov <= 0 || gun->baseFov >= 180) return 1.0f;
  const float half = Mathf::kDeg2Rad * 0.5f;
  // With baseFov 60 and a view of 30 this is tan 15 / tan 30, about 0.46, not the 0.5 the angles
  // alone would give.
  return std::tan(gun->ViewFov() * half) / std::tan(gun->baseFov * half);
}

}  // namespace

// The view angles and the reference rotation are registered as statics: they belong to the class,
// not to one component.
void FPSController::Declare(TypeDecl<FPSController>& d) {
  d.Base<Behaviour>()
      .Field("sensitivity", &FPSController::sensitivity)
      .Field("scopeSensitivity", &FPSController::scopeSensitivity)
      .Field("stickSpeed", &FPSController::stickSpeed)
      .Field("minPitch", &FPSController::minPitch)
      .Field("maxPitch", &FPSController::maxPitch)
      .Field("minYaw", &FPSController::minYaw)
      .Field("maxYaw", &FPSController::maxYaw)
      .Field("dragLook", &FPSController::dragLook)
      .Field("mouseLook", &FPSController::mouseLook)
      .Field("invertY", &FPSController::invertY)
      .Field("recoilSettle", &FPSController::recoilSettle)
      .Static("yaw", &FPSController::yaw)
      .Static("pitch", &FPSController::pitch)
      .Static("savedYaw", &FPSController::savedYaw)
      .Static("savedPitch", &FPSController::savedPitch)
      .Static("referenceRotation", &FPSController::referenceRotation)
      .Method("ResetLook", &FPSController::ResetLook)
      .Method("SaveLook", &FPSController::SaveLook);
}

// Makes the present local rotation the new zero that Apply() turns from, and ends any recoil still
// settling.
void FPSController::ResetLook() {
  yaw = pitch = savedYaw = savedPitch = 0;
  referenceRotation = transform().localRotation();
  settle_ = 0;
}

void FPSController::SaveLook() {
  savedYaw = yaw;
  savedPitch = pitch;
}

void FPSController::Kick(float degreesUp) {
  // Only the first kick of a burst saves the view; later ones would otherwise save an already
  // raised pitch and settle too high.
  if (settle_ <= 0) SaveLook();
  pitch += degreesUp;
  settle_ = recoilSettle;
  Apply();
}

// The reverse of Apply(): brings a world direction into the reference frame and reads yaw and
// upward pitch from it. Only ratios matter, so the direction needs no unit length.
Vector2 FPSController::AnglesFacing(const Vector3& direction) const {
  Quaternion parent = Quaternion::Identity();
  if (const Transform* p = transform().parent()) parent = p->rotation();
  const Vector3 local = Quaternion::Inverse(parent * referenceRotation) * direction;
  const float flat = std::sqrt(local.x * local.x + local.z * local.z);
  return {std::atan2(local.x, local.z) * Mathf::kRad2Deg, std::atan2(local.y, flat) * Mathf::kRad2Deg};
}

void FPSController::Apply() {
  pitch = Mathf::Clamp(pitch, minPitch, maxPitch);
  // A range of a full circle wraps, so turning never hits a stop; with limits of -60 and 60, a yaw
  // of 75 becomes 60.
  yaw = maxYaw - minYaw >= 360.0f ? kit::WrapDegrees(yaw) : Mathf::Clamp(yaw, minYaw, maxYaw);
  // Positive x in Euler() looks down while pitch counts upward, hence the minus.
  transform().SetLocalRotation(referenceRotation * Quaternion::Euler(-pitch, yaw, 0));
}

float FPSController::DegreesPerPixel() const {
  return (GunHandler::zoomed ? scopeSensitivity : sensitivity) * ZoomShare(gameObject());
}

void FPSController::Update() {
  // A frozen game keeps its view.
  if (Time::timeScale <= 0) {
    // Forgetting the mouse position keeps travel made during the freeze from turning the view
    // afterwards.
    haveMouse_ = false;
    return;
  }
  const float perPixel = DegreesPerPixel();
  Vector2 turn;  // degrees: x yaw right, y pitch up

  if (dragLook) {
    for (const PointerEvent& e : Input::PointerEvents()) {
      if (e.phase == PointerPhase::kDown) {
        // One pointer steers at a time, and a press that starts on the controls never does; -1
        // means no drag.
        if (dragPointer_ < 0 && !Kit::PointerOnControls(e.position)) {
          dragPointer_ = e.pointer;
          lastPointer_ = e.position;
        }
      } else if (e.pointer == dragPointer_) {
        const Vector2 delta = e.position - lastPointer_;
        lastPointer_ = e.position;
        turn += Vector2{delta.x, -delta.y} * perPixel;
        // Any phase but a move ends the drag, after its last travel has been counted.
        if (e.phase != PointerPhase::kMove) dragPointer_ = -1;
      }
    }
  }
  // Read even with mouseLook off, so switching it on does not add old travel.
  const Vector2 mouse = MouseTravel(lastMouse_, haveMouse_);
  if (mouseLook) turn += Vector2{mouse.x, -mouse.y} * perPixel;
  // The stick gives a rate, so it needs the frame time; unscaled time keeps slow motion from
  // slowing the turn.
  turn += Input::look() * (stickSpeed * Time::unscaledDeltaTime * ZoomShare(gameObject()));
  if (invertY) turn.y = -turn.y;

  if (turn != Vector2::Zero()) {
    yaw += turn.x;
    pitch += turn.y;
    // The player's own turn moves where the recoil settles too.
    savedYaw += turn.x;
    savedPitch += turn.y;
  }
  if (settle_ > 0) {
    // Dividing by the time left gives an even return: with 0.3 s left and 0.1 s frames the shares
    // are 1/3, 1/2 and 1, so 3 degrees of kick go to 2, 1 and 0.
    const float share = Mathf::Clamp01(Time::unscaledDeltaTime / settle_);
    // savedYaw is not wrapped but yaw is: 181 against -179 differs by 360, which wraps to no turn
    // at all.
    yaw += kit::WrapDegrees(savedYaw - yaw) * share;
    pitch += (savedPitch - pitch) * share;
    settle_ -= Time::unscaledDeltaTime;
  }
  Apply();
}

void MouseLook::Declare(TypeDecl<MouseLook>& d) {
  d.Base<Behaviour>()
      .Field("axes", &MouseLook::axes)
      .Field("sensitivityX", &MouseLook::sensitivityX)
      .Field("sensitivityY", &MouseLook::sensitivityY)
      .Field("minimumY", &MouseLook::minimumY)
      .Field("maximumY", &MouseLook::maximumY);
}

void MouseLook::Awake() { start_ = transform().localRotation(); }

// Travel made while switched off does not jump the view when it comes back.
void MouseLook::OnEnable() { haveMouse_ = false; }

void MouseLook::Update() {
  // Taken before the pause check so the stored position keeps up while time stands still.
  const Vector2 travel = MouseTravel(lastMouse_, haveMouse_);
  if (Time::timeScale <= 0) return;
  // Any value other than the two names turns both axes.
  const bool turnX = axes != "MouseY";
  const bool turnY = axes != "MouseX";
  if (turnX) x_ = kit::WrapDegrees(x_ + travel.x * sensitivityX);
  if (turnY) y_ = Mathf::Clamp(y_ - travel.y * sensitivityY, minimumY, maximumY);
  transform().SetLocalRotation(start_ * Quaternion::Euler(turnY ? -y_ : 0, turnX ? x_ : 0, 0));
}

}  // namespace rookshot
