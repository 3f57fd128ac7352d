#pragma once

namespace trazor {

enum class ScaleKind { Linear, Logarithmic, SquareRoot };

// 1 logarithmic, 2 square root, anything else linear.
ScaleKind scaleKindFromType(int type);

// A scale range as it is drawn: the values are taken into a transformed space
// (log10, signed square root or unchanged) in which the axis is linear. The
// range is made safe for drawing: never zero-wide, never NaN, and on the
// logarithmic scale never at or below 0.
class AxisTransform {
public:
    AxisTransform(ScaleKind kind, double low, double high);

    ScaleKind kind() const { return kind_; }
    double transformedLow() const { return low_; }
    double transformedHigh() const { return high_; }
    // The values at the two ends of the drawn range.
    double valueLow() const { return inverse(low_); }
    double valueHigh() const { return inverse(high_); }

    // Values at or below 0 on the logarithmic scale go one decade below the
    // range, so lines drop out of the data area instead of vanishing.
    double forward(double value) const;
    double inverse(double transformed) const;

private:
    ScaleKind kind_;
    double low_ = 0.0;
    double high_ = 1.0;
};

// Maps an axis range onto pixels: the low end of the range lies on pixel
// lowPixel, the high end on highPixel (both pixel centres).
class AxisMapping {
public:
    AxisMapping(const AxisTransform& transform, double lowPixel, double highPixel);

    const AxisTransform& transform() const { return transform_; }
    double lowPixel() const { return lowPixel_; }
    double highPixel() const { return highPixel_; }

    double toPixel(double value) const
    {
        if (transform_.kind() == ScaleKind::Linear)
            return transformedToPixel(value);
        return transformedToPixel(transform_.forward(value));
    }
    double toValue(double pixel) const;
    // Pixel of an already transformed value.
    double transformedToPixel(double transformed) const { return lowPixel_ + (transformed - transform_.transformedLow()) * scale_; }

private:
    AxisTransform transform_;
    double lowPixel_;
    double highPixel_;
    double scale_;
};

} // namespace trazor
