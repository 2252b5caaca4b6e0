#include "gdi_internal.h"

#include <QFile>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

namespace platform_internal {

namespace {
// Printers here are driven at a fixed resolution, so page layouts come out the same everywhere.
constexpr int kPrinterDpi = 600;
} // namespace

PrinterSurface::PrinterSurface(const QString& deviceName, const QString& outputFile)
    : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)), m_output(outputFile)
{
    m_printer->setResolution(kPrinterDpi);
    m_printer->setFullPage(false);
    const bool pdf = !outputFile.isEmpty() || deviceName.compare("PDF", Qt::CaseInsensitive) == 0;
    if (pdf) {
        // A PDF needs somewhere to go; a document printed to "PDF" with no file names none.
        if (outputFile.isEmpty())
            return;
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setOutputFileName(outputFile);
        m_valid = true;
        return;
    }
    const QPrinterInfo info = deviceName.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(deviceName);
    if (info.isNull())
        return;
    m_printer->setPrinterName(info.printerName());
    m_valid = m_printer->isValid();
}

PrinterSurface::~PrinterSurface()
{
    if (m_inDoc)
        abortDoc();
}

QPaintDevice* PrinterSurface::device()
{
    return m_printer.get();
}

QSize PrinterSurface::logicalSize()
{
    return m_printer->pageRect(QPrinter::DevicePixel).toRect().size();
}

int PrinterSurface::startDoc(const QString& docName)
{
    if (!m_valid || m_inDoc)
        return -1;
    if (!docName.isEmpty())
        m_printer->setDocName(docName);
    m_docPainter = std::make_unique<QPainter>();
    if (!m_docPainter->begin(m_printer.get())) {
        m_docPainter.reset();
        return -1;
    }
    m_inDoc = true;
    m_inPage = false;
    m_pages = 0;
    return 1;
}

int PrinterSurface::startPage()
{
    if (!m_inDoc || m_inPage || isPainting())
        return -1;
    if (m_pages > 0 && !m_printer->newPage())
        return -1;
    ++m_pages;
    m_inPage = true;
    return 1;
}

int PrinterSurface::endPage()
{
    if (!m_inDoc || !m_inPage)
        return -1;
    m_inPage = false;
    return 1;
}

int PrinterSurface::endDoc()
{
    if (!m_inDoc || isPainting())
        return -1;
    m_inPage = false;
    m_inDoc = false;
    const bool ok = m_docPainter->end();
    m_docPainter.reset();
    return ok ? 1 : -1;
}

int PrinterSurface::abortDoc()
{
    if (!m_inDoc)
        return -1;
    m_inPage = false;
    m_inDoc = false;
    m_docPainter->end();
    m_docPainter.reset();
    // Nothing half printed is left behind.
    if (m_printer->outputFormat() == QPrinter::PdfFormat && !m_output.isEmpty())
        QFile::remove(m_output);
    else
        m_printer->abort();
    return 1;
}

QPainter* PrinterSurface::openPainter()
{
    // Drawing reaches the paper only inside a page.
    return (m_inDoc && m_inPage) ? m_docPainter.get() : nullptr;
}

void PrinterSurface::closePainter(QPainter*)
{
    // The document's painter stays open from StartDoc to EndDoc.
}

} // namespace platform_internal
