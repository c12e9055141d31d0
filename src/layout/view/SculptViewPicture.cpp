// The layout view's picture (open, paste, clear, paint-program edit, placement, mask), the
// export as a picture file and printing.
#include "layout/view/SculptView.h"

#include "core/controls/PrinterSetup.h"

#include "core/model/LangTexts.h"
#include "core/controls/DocFileDialog.h"
#include "core/controls/SetSize.h"
#include "core/model/GlowcastApp.h"
#include "layout/file/LayoutMessages.h"
#include "layout/view/LayoutExport.h"
#include "platform/LFile.h"
#include "platform/PaintEditWatch.h"
#include "platform/ui/MessageService.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHideEvent>
#include <QImageReader>
#include <QMimeData>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>


#include <algorithm>

using namespace layoutview;

// ---------------------------------------------------------------- the picture

void CSculptView::LoadPaintBitmap(QString path)
{
    // Serves OnOpenPicture and also the paint program's edits, through the connection made in
    // OnPaintEdit. A null image means failure, with the reason in why.
    QString why;
    QImage picture = LoadPictureFile(path, &why);
    if (picture.isNull()) {
        // The picture there stays.
        gc::fileMessageBox(tr("The picture could not be opened."), path, why, gc::MsgButtons::Ok, gc::MsgIcon::Warning,
                           this);
        return;
    }
    m_hPicture = std::move(picture);
    // update() only schedules the painting, so the mask made on the next line is ready before the
    // view is drawn.
    update();
    MaskFromBitmap();
}

void CSculptView::MaskFromBitmap()
{
    // Without a picture the old mask stays; a caller that wants it gone has to reset it, as
    // FitMaskToGrid does.
    if (m_hPicture.isNull())
        return;
    // The mask notes the grid size it was built for, which lets Fits detect a changed grid later.
    // The bits also depend on m_pictureRect, so a new picture, placement or grid size each call
    // for a rebuild.
    m_pictureMask.cols = m_gridCols;
    m_pictureMask.rows = m_gridRows;
    m_pictureMask.bits = BuildPictureMask(m_hPicture, m_pictureRect, m_gridCols, m_gridRows);
}

void CSculptView::FitMaskToGrid()
{
    // An empty mask stays empty and a fitting one is kept. Any other is rebuilt from the picture
    // or, without a picture, dropped, so that no mask of another grid size remains.
    if (m_pictureMask.bits.empty() || m_pictureMask.Fits(m_gridCols, m_gridRows))
        return;
    if (!m_hPicture.isNull())
        MaskFromBitmap();
    else
        m_pictureMask = PictureMask{};
}

void CSculptView::OnOpenPicture()
{
    CDocFileDialog dlg(true, QString(), PictureFileFilters(), this);
    if (dlg.DoModal() != gc::IDOK || dlg.m_path.isEmpty())
        return;
    LoadPaintBitmap(dlg.m_path);
}

void CSculptView::OnPastePicture()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data)
        return;
    QImage picture;
    // An image on the clipboard comes before text. The text is used only if there is no image or
    // the image turns out null.
    if (data->hasImage())
        picture = CompositeOverWhite(qvariant_cast<QImage>(data->imageData()));
    if (picture.isNull() && data->hasText())
        picture = TextPicture(data->text());
    if (picture.isNull())
        return; // neither an image nor a text: the picture stays as it is
    m_hPicture = picture;
    update();
    MaskFromBitmap();
}

void CSculptView::OnClearPicture()
{
    m_hPicture = QImage();
    update();
}

void CSculptView::OnPaintEdit()
{
    if (m_hPicture.isNull()) {
        // With no picture to edit, the program gets a black one with a pixel for each cell, 64 x
        // 32 for a grid of that size. The lower bound of 1 avoids the null image that a side of 0
        // would give.
        m_hPicture = QImage(std::max<int>(1, m_gridCols), std::max<int>(1, m_gridRows), QImage::Format_RGB32);
        if (m_hPicture.isNull())
            return;
        m_hPicture.fill(0xFF000000u);
        update();
    }
    const QString program = theApp.PaintProgram();
    // The watch is created and connected once and then reused. Connecting again at each edit would
    // load every changed picture several times.
    if (!m_paintEdit) {
        m_paintEdit = std::make_unique<gc::PaintEditWatch>();
        connect(m_paintEdit.get(), &gc::PaintEditWatch::edited, this, [this](const QString& path) { LoadPaintBitmap(path); });
    }
    QString why;
    if (!m_paintEdit->start(m_hPicture, theApp.m_tempDir, program, &why))
        gc::messageBox(why, QString(), gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
}

void CSculptView::StopPaintEdit()
{
    // The watch is stopped but kept, so the next OnPaintEdit can start it again with its
    // connection in place.
    if (m_paintEdit)
        m_paintEdit->stop();
}

void CSculptView::hideEvent(QHideEvent* e)
{
    // Leaving the view ends the edit; a minimised window does not.
    if (!e->spontaneous())
        StopPaintEdit();
    QWidget::hideEvent(e);
}

// ---------------------------------------------------------------- export and printing

QImage CSculptView::RenderExportImage(int width, int height)
{
    // A refused size and a lack of memory both come back as a null image. OnExportImage therefore
    // checks the size itself beforehand and takes a null image to mean lack of memory.
    if (CheckExportSize(width, height) != ExportSize::Ok)
        return {};
    QImage image(width, height, QImage::Format_ARGB32);
    if (image.isNull())
        return {};
    // Opaque white, since a new QImage holds undefined pixels and DrawLayout need not cover them
    // all.
    image.fill(0xFFFFFFFFu);
    const LayoutFit fit = ExportFit(width, height, m_gridCols, m_gridRows);
    DrawLayout(image, image.rect(), fit.originX, fit.originY, fit.cellSize);
    return image;
}

void CSculptView::OnExportImage()
{
    const QStringList filters{tr("JPEG (*.jpeg *.jpg)"), tr("BMP (*.bmp)"), tr("GIF, PNG (*.gif *.png)"),
                              tr("All files (*)")};
    CDocFileDialog files(false, QStringLiteral("Hookup"), filters, this);
    files.m_defaultSuffix = QStringLiteral("png");
    files.m_askReplace = true;
    if (files.DoModal() != gc::IDOK || files.m_path.isEmpty())
        return;
    const QString path = files.m_path;

    CSetSize size(this);
    // The grid gives only the presets. The user can change them, so the size is checked again
    // before any image is allocated.
    size.m_width = ExportPresetWidth(m_gridCols);
    size.m_height = ExportPresetHeight(m_gridRows);
    if (size.DoModal() != gc::IDOK)
        return;
    // Each refusal gets its own message here, which the null image from RenderExportImage could
    // not tell apart.
    switch (CheckExportSize(size.m_width, size.m_height)) {
    case ExportSize::Ok: break;
    case ExportSize::Empty:
        gc::messageBox(g_langTexts.m_msgParamError, QString(), gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
        return;
    case ExportSize::TooLarge:
        gc::messageBox(tr("A picture of %1 x %2 pixels is too large to export (at most %3 pixels a side and %4 MB).")
                           .arg(size.m_width)
                           .arg(size.m_height)
                           .arg(kMaxExportSide)
                           .arg(kMaxExportBytes / (1024 * 1024)),
                       QString(), gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
        return;
    case ExportSize::NoMemory:
        gc::messageBox(g_langTexts.m_msgMemoryFull, QString(), gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
        return;
    }
    const QImage image = RenderExportImage(size.m_width, size.m_height);
    if (image.isNull()) {
        gc::messageBox(g_langTexts.m_msgMemoryFull, QString(), gc::MsgButtons::Ok, gc::MsgIcon::Warning, this);
        return;
    }
    QString why;
    if (!WriteExportImage(image, path, &why))
        gc::fileMessageBox(LayoutMsgText(LayoutMsg::WriteFileFail), path, why, gc::MsgButtons::Ok, gc::MsgIcon::Warning,
                           this);
}

void CSculptView::PaintPrintPage(QPainter& painter, const QRect& page)
{
    // Drawn at no more than 3000 pixels a side and scaled onto the page, so that a printer of
    // high resolution does not ask for a huge picture.
    const PixelSize px = PageImageSize(page.width(), page.height(), 3000);
    QImage image(px.width, px.height, QImage::Format_ARGB32);
    if (image.isNull())
        return;
    image.fill(0xFFFFFFFFu);
    const LayoutFit fit = PageFit(px.width, px.height, m_gridCols, m_gridRows);
    // Only the grid (and its outline) is drawn on, so that a picture's black surround does
    // not cover the rest of the paper.
    const int w = fit.cellSize * m_gridCols, h = fit.cellSize * m_gridRows;
    // The origin is the grid's centre. With cells of 10, a grid of 64 x 32 and the centre at 1500,
    // 1000, w is 640 and h is 320, so the rectangle starts at 1179, 839 and measures 643 x 323. It
    // spans x from 1179 to 1821: the grid's edges at 1180 and 1820 and one pixel beyond each.
    const QRect grid(fit.originX - w / 2 - 1, fit.originY - h / 2 - 1, w + 3, h + 3);
    // The intersection keeps the drawing area inside the image when the grid fills the page to its
    // edge.
    DrawLayout(image, grid.intersected(image.rect()), fit.originX, fit.originY, fit.cellSize);
    // The image may be smaller than the page, and drawImage stretches it to fit; without this hint
    // the enlarged cells would have rougher edges.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(page, image);
}

void CSculptView::PrintLayout(QPrinter* printer)
{
    if (!printer)
        return;
    QPainter painter(printer);
    // The constructor already begins painting on the printer. If that failed, the painter is
    // inactive and nothing is drawn.
    if (!painter.isActive())
        return;
    // The viewport is the page in device pixels. The whole layout goes onto this one page; no
    // further page is started.
    PaintPrintPage(painter, painter.viewport());
}

void CSculptView::OnPrint()
{
    // The dialog works on the printer itself through the reference, so the chosen settings are in
    // it when PrintLayout runs.
    QPrinter& printer = gc::EditorPrinter();
    QPrintDialog dlg(&printer, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    PrintLayout(&printer);
}

void CSculptView::OnPrintPreview()
{
    QPrinter& printer = gc::EditorPrinter();
    QPrintPreviewDialog dlg(&printer, this);
    // The preview asks for its pages when it opens and again after a change such as the
    // orientation, so the layout is drawn afresh each time. It uses PrintLayout like OnPrint,
    // which keeps preview and print alike.
    connect(&dlg, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { PrintLayout(p); });
    dlg.exec();
}
