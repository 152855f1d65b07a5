// Renders one SVG source to a BMP or ICO picture at build time:
//   render_pictures [--greyed] <in.svg> <out.bmp|out.ico> <width> <height>
// --greyed draws the picture faded to grey, for the "not set" hazard symbols.
#include <QColor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

namespace {

int fail(const QString &text)
{
    QTextStream(stderr) << "render_pictures: " << text << Qt::endl;
    return 1;
}

// Light grey from the luminance, so the pictogram stays readable but clearly off.
void fadeToGrey(QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = QColor::fromRgba(line[x]);
            const int grey = qGray(c.red(), c.green(), c.blue());
            const int faded = 255 - (255 - grey) * 55 / 100;
            line[x] = qRgba(faded, faded, faded, c.alpha());
        }
    }
}

// Headless build machines often lack a runtime directory; that note is noise here,
// while the SVG parser's warnings are worth seeing.
void quietHandler(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (text.startsWith(QLatin1String("QStandardPaths:")))
        return;
    QTextStream(stderr) << (type == QtDebugMsg || type == QtInfoMsg ? "" : "render_pictures: ") << text << Qt::endl;
}

} // namespace

int main(int argc, char *argv[])
{
    // No display is needed: pictures are rendered while building.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietHandler);
    QGuiApplication app(argc, argv);

    QStringList args = app.arguments().mid(1);
    const bool greyed = args.removeAll(QStringLiteral("--greyed")) > 0;
    if (args.size() != 4)
        return fail(QStringLiteral("usage: render_pictures [--greyed] <in.svg> <out.bmp|out.ico> <width> <height>"));

    const QString in = args.at(0);
    const QString out = args.at(1);
    bool okW = false;
    bool okH = false;
    const int width = args.at(2).toInt(&okW);
    const int height = args.at(3).toInt(&okH);
    if (!okW || !okH || width < 1 || height < 1 || width > 4096 || height > 4096)
        return fail(QStringLiteral("bad size %1 x %2").arg(args.at(2), args.at(3)));

    const QByteArray format = QFileInfo(out).suffix().toLower().toLatin1();
    if (format != "bmp" && format != "ico")
        return fail(QStringLiteral("%1: only .bmp and .ico are written").arg(out));

    QSvgRenderer renderer(in);
    if (!renderer.isValid())
        return fail(QStringLiteral("%1: not a readable SVG file").arg(in));

    QImage image(width, height, QImage::Format_ARGB32);
    // BMP has no transparency: whatever the SVG leaves uncovered shows white.
    image.fill(format == "bmp" ? Qt::white : Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        renderer.render(&painter, QRectF(0, 0, width, height));
    }
    if (greyed)
        fadeToGrey(image);
    if (format == "bmp")
        image = image.convertToFormat(QImage::Format_RGB32);

    QImageWriter writer(out, format);
    if (!writer.write(image))
        return fail(QStringLiteral("%1: %2").arg(out, writer.errorString()));
    return 0;
}
