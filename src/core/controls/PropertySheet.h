#pragma once
// Property sheets: a modal dialog with one tab per page and OK / Cancel.
//
// A page is a widget whose controls carry numeric ids in the dialogs' own registry
// (gc::DialogItems), with the same accessors. The sheet does not own its pages (callers keep
// them, often on the stack beside the sheet): it hands them back when it goes. When the sheet
// initialises, every page's OnInitDialog runs; OK first asks every page's OnKillActive (a
// page that refuses keeps the sheet open and is shown), then runs every page's OnOK; Cancel,
// Escape and the close button run every page's OnCancel.
#include "platform/ui/Dialog.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class QTabWidget;
class CPropertySheet;

class CPropertyPage : public QWidget, public gc::DialogItems {
    Q_OBJECT
public:
    explicit CPropertyPage(int templateId, QWidget* parent = nullptr);
    ~CPropertyPage() override;

    int templateId() const { return m_templateId; }
    // The tab's text.
    void SetTitle(const QString& title) { m_title = title; }
    const QString& Title() const { return m_title; }

    virtual bool OnInitDialog();
    // Whether the page's values can be taken; a page that says no shows why.
    virtual bool OnKillActive();
    virtual void OnOK();
    virtual void OnCancel();

    CPropertySheet* Sheet() const;

private:
    int m_templateId;
    QString m_title;
};

class CPropertySheet : public gc::Dialog {
    Q_OBJECT
public:
    explicit CPropertySheet(const QString& caption = QString(), QWidget* parent = nullptr);
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* page);
    int GetPageCount() const { return int(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    CPropertyPage* GetActivePage() const;
    void SetActivePage(int index);
    QTabWidget* Tabs() const { return m_tabs; }

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    QTabWidget* m_tabs = nullptr;
    std::vector<QPointer<CPropertyPage>> m_pages;
};
