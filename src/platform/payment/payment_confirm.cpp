/*
 * Keeps the panel in step with the provider by polling: Update shows it while a product awaits an
 * answer and hides it otherwise. The buttons pass the answer on and hide the panel at once,
 * without waiting for the next Update.
 */
#include "platform/payment.h"

#include "platform/host/register.h"

namespace rookshot {

void PaymentConfirm::Declare(TypeDecl<PaymentConfirm>& d) {
  d.Base<Behaviour>()
      .Field("panel", &PaymentConfirm::panel)
      .Field("titleText", &PaymentConfirm::titleText)
      .Field("priceText", &PaymentConfirm::priceText)
      .Method("confirmClicked", &PaymentConfirm::confirmClicked)
      .Method("cancelClicked", &PaymentConfirm::cancelClicked);
}

void PaymentConfirm::Update() {
  GameObject* sheet = panel.Get();
  if (sheet == nullptr) return;
  const std::optional<PaymentProduct> product = PaymentProvider::SheetProduct();
  // Filled only while the panel is still hidden, so it never appears with the previous product's
  // texts.
  if (product && !sheet->activeSelf()) {
    if (Text* title = titleText.Get()) title->text = product->title;
    if (Text* price = priceText.Get()) price->text = product->price;
  }
  if (sheet->activeSelf() != product.has_value()) sheet->SetActive(product.has_value());
}

// The sheet closes on the first answer; a second press finds nothing to answer.
void PaymentConfirm::confirmClicked() {
  PaymentProvider::Confirm();
  Close();
}

void PaymentConfirm::cancelClicked() {
  // The phase has left confirming before Close runs, so SheetProduct is empty and Update won't
  // reopen the panel.
  PaymentProvider::Cancel();
  Close();
}

void PaymentConfirm::Close() {
  if (GameObject* sheet = panel.Get()) sheet->SetActive(false);
}

void RegisterPaymentTypes(TypeRegistry& registry) { registry.Add<PaymentConfirm>(); }

}  // namespace rookshot
