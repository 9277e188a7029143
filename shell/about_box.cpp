/*
 * Constructs the dialog by handing its parent straight to QDialog.
 */
#include "about_box.h"

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {}
