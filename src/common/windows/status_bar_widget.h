// A window's status bar: fixed panels that show their own text, and owner-drawn panels that show
// one of the six shared message slots in the colours of its kind.
#pragma once

#include <QLabel>
#include <QStatusBar>
#include <vector>

#include "common/status_slots.h"

namespace qrv {

class StatusBarWidget;

// One panel. In owner-drawn mode it paints the slot the core hands it (kind colours, icon, 8-point
// text); its accessible text is then the slot's message, so screen readers read what is painted.
class StatusPanel : public QLabel {
  Q_OBJECT
 public:
  StatusPanel(StatusBarWidget* bar, int index, const QString& ownText);
  void setOwnText(const QString& text);
  const QString& ownText() const { return ownText_; }
  void setOwnerDrawn(bool ownerDrawn);
  bool ownerDrawn() const { return ownerDrawn_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  StatusBarWidget* bar_;
  int index_;
  QString ownText_;
  bool ownerDrawn_ = false;
};

class StatusBarWidget : public QStatusBar, public StatusBar {
  Q_OBJECT
 public:
  // `panelTexts` are the panels' own texts, panel 0 first; `stretchPanel` takes the spare width
  // (-1: none). The bar's accessible name is `name`.
  StatusBarWidget(AppContext& ctx, const QString& name, const std::vector<QString>& panelTexts,
                  int stretchPanel = -1, QWidget* parent = nullptr);

  int panelCount() const { return static_cast<int>(panels_.size()); }
  StatusPanel* panel(int index) const { return panels_.at(static_cast<size_t>(index)); }
  void setPanelText(int index, const QString& text);
  // What panel `index` shows now: the slot's message when owner-drawn, else its own text.
  QString shownText(int index) const;

  // Shows kind and message in slot `slot` (1 to 6), and returns the slot's panel to its own text.
  void display(const std::string& kind, const std::string& message, int slot = 1);
  void reset(int slot = 1);

  bool isButtonPanel(int panel) const override;
  void setOwnerDrawn(int panel, bool ownerDrawn) override;

  AppContext& context() const { return ctx_; }

 private:
  AppContext& ctx_;
  std::vector<StatusPanel*> panels_;
};

}  // namespace qrv
