// Field editing: the configuration controls of the main window edit the image through
// ImageView, which binds each of them once; every edit ends with the window's refresh.
#include "TForm1.h"
#include "ui_TForm1.h"

#include "ImageView.h"

void TForm1::setupEditing()
{
    m_view = std::make_unique<zarvik::ImageView>(*ui, this, EDATA);
    connect(m_view.get(), &zarvik::ImageView::edited, this, &TForm1::showdata);
}
