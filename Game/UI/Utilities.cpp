/*
 * Probes a web host through the platform bridge and dresses the shared info dialog as a
 * network-error box; when no dialog comes up, nothing is shown.
 */
#include "Game/UI/Utilities.h"

#include "Game/UI/InfoDialog.h"
#include "Runtime/Bridge/Platform.h"

namespace Tolvar {

Engine::Task<bool> Utilities::HasInternetConnection() {
    co_return co_await Ovra::Platform::TestConnection(ProbeHost, static_cast<float>(ProbeTimeOut));
}

void Utilities::ShowNetworkError(Engine::Object& canvas, const std::string& content) {
    InfoDialog* dialog = InfoDialog::Show(canvas);
    if (!dialog) return;
    dialog->SetOkText("Retry");
    dialog->SetContent(content);
}

}  // namespace Tolvar
