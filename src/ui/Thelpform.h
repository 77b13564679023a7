#pragma once

#include <QDialog>
#include <QPointer>
#include <memory>

namespace Ui {
class Thelpform;
}

// The help window: fixed help text, the maker's contact block and the web address.
// Created hidden once at start; every showing shows the same object again.
class Thelpform : public QDialog
{
    Q_OBJECT

public:
    explicit Thelpform(QWidget *parent = nullptr);
    ~Thelpform() override;

    // Written once by the main window's start-up timer, in this order.
    void setContacts(const QString &firma, const QString &strasse, const QString &ort,
                     const QString &tel, const QString &fax, const QString &email,
                     const QString &url);

public slots:
    // "o.k.": hides the window and ends its modal showing.
    void closebuttonClick();
    // Double-click on the web-address panel or one of its labels.
    void homepageDblClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    std::unique_ptr<Ui::Thelpform> ui;
    // The control that held the focus when the window was last closed.
    QPointer<QWidget> m_lastFocus;
};
