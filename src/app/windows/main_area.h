// The main window's working area: the frame the child windows open in, with the program's picture
// (imgMain) drawn on its background until a child covers it.
#pragma once

#include <QMdiArea>

namespace qrv {

class MainArea : public QMdiArea {
  Q_OBJECT
 public:
  explicit MainArea(QWidget* parent = nullptr);

  void setImageShown(bool shown);
  bool imageShown() const { return imageShown_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool imageShown_ = true;
};

}  // namespace qrv
