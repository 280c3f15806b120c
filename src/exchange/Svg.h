#pragma once
// Reads an SVG drawing into figures, one per shape element, in user units.
// One pass over the document with QXmlStreamReader: the drawing's size from
// the "svg" element, the six basic shapes and path data converted here, each
// shape mapped through its own transform and those of the groups around it,
// hidden groups, patterns, clipping paths and markers left out, and at the end
// everything moved by the viewBox origin. Fills and strokes are not drawn: a
// shape contributes its geometry. No DTD or external entity is ever fetched.

#include "exchange/SvgFigure.h"
#include "exchange/SvgPathData.h"
#include "geometry/DBPoint.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamAttributes>

#include <vector>

class QIODevice;
class QXmlStreamReader;

// Why a well-formed drawing cannot be used: what is wrong, the element and
// attribute holding the bad value, and the value as written.
struct SvgDefect {
    enum Kind {
        None,
        BadViewBox,        // not four finite numbers with a width and height above 0
        BadLength,         // a width or height that is no finite length, or below 0
        SingularTransform, // a transform that flattens or is no finite map
        NonFiniteNumber,   // a coordinate that is no finite number
    };
    Kind kind = None;
    QString element;
    QString attribute; // empty when no one attribute holds the value
    QByteArray value;  // empty when it cannot be told apart
};

class CSVG {
public:
    virtual ~CSVG() = default;

    // Elements nest at most this deep, the svg element counted: drawings
    // need a few dozen levels, and a file nested thousands deep is refused
    // rather than followed.
    static constexpr int kMaxDepth = 256;

    // Reads the whole document; false when it is not well-formed XML, is
    // nested deeper than kMaxDepth or holds a value no drawing can use (see
    // Defect()); the figures read so far are then of no use.
    bool ReadDocument(QIODevice& device);
    bool ReadDocument(const QByteArray& bytes);

    const std::vector<CSVGFigure>& Figures() const { return m_Figures; }
    double Width() const { return m_Width; }
    double Height() const { return m_Height; }
    // Whether the reading stopped at kMaxDepth.
    bool TooDeep() const { return m_bTooDeep; }
    // The value that stopped the reading; kind None when none did.
    const SvgDefect& Defect() const { return m_Defect; }

    // The unit letters at the end of a length ('100mm' gives 'mm'); false when none.
    static bool SplitUnit(const QString& length, QString& unit);
    // Pixels per unit, at 90 pixels per inch.
    static double UnitToPixels(const QString& unit);

private:
    bool Read(QXmlStreamReader& reader);
    void ReadSvgSize(const QXmlStreamAttributes& attributes);
    void ReadRect(const QXmlStreamAttributes& attributes);
    void ReadCircle(const QXmlStreamAttributes& attributes);
    void ReadEllipse(const QXmlStreamAttributes& attributes);
    void ReadLine(const QXmlStreamAttributes& attributes);
    void ReadPolyline(const QXmlStreamAttributes& attributes, bool polygon);
    void ReadPath(const QXmlStreamAttributes& attributes);
    void ReadRoundEllipse(int kind, double cx, double cy, double rx, double ry, const QXmlStreamAttributes& attributes);
    // The element's own transform, then the composed transform of the groups
    // around it; then the figure joins the list.
    void AddFigure(CSVGFigure figure, const QXmlStreamAttributes& attributes);
    // Records the first defect; the reading stops after the element.
    void Refuse(SvgDefect::Kind kind, const QString& attribute, const QByteArray& value = QByteArray());
    // False, with the defect recorded, when the transform list is no usable map.
    bool CheckTransform(const QString& element, const QByteArray& transform);

    CDBPoint m_ViewBoxOrigin;
    double m_Width = 0.0;
    double m_Height = 0.0;
    CDBPoint m_Current;
    std::vector<CSVGFigure> m_Figures;
    // Per open element, the groups' transforms around its children composed
    // into one map, taken when the element opens; and whether it is not the identity.
    struct OpenElement {
        SvgMatrix groups;
        bool transformed = false;
    };
    std::vector<OpenElement> m_Open;
    bool m_bTooDeep = false;
    QString m_Element; // the element being read
    SvgDefect m_Defect;
};
