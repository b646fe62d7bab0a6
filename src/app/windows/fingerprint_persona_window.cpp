/*
 * The DigitalPersona window adds only a fixed size and its own answers to the reader's start: a
 * ready note on success, and the failure reason in the status bar on failure.
 */
#include "app/windows/fingerprint_persona_window.h"

namespace qrv {

TfrmCMN999C::TfrmCMN999C(AppContext& ctx, SysLogIn& login, fingerprint::Reader& reader,
                         TfrmCMN999::ForcedChange forcedChange, QWidget* parent)
    : FingerprintLoginWindow(ctx, login, reader, std::move(forcedChange), FingerprintMake::DigitalPersona, "CMN999C",
                             parent) {
  setFixedSize(540, 270);
}

void TfrmCMN999C::readerStarted() { setReaderNote("The fingerprint reader is ready."); }

void TfrmCMN999C::readerStartFailed(const std::string& reason) { showStatus("Error", reason); }

}  // namespace qrv
