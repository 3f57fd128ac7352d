#!/usr/bin/python3
"""Writes reference fits of synthetic Poisson peaks for the fitting tests.

Each case draws Poisson counts on a constant background from a fixed seed and
fits them with SciPy's Levenberg-Marquardt (curve_fit, method='lm',
absolute_sigma=True), independently of the C++ fitter. The output is plain
text, one case per block:

    case NAME
    model gaussian|extreme|skew|sampler
    x ... / y ... / sigma ... / start ...
    parameters ... / errors ... / chisquare ...
    end

The peak-model cases are prepared as the ROI fit prepares its data: the
background is subtracted, y is at least 1, and sigma = sqrt(counts +
background). The sampler cases keep the raw counts and are fitted with the
sampler's own model b + A * exp(-((x - mu) / sigma)^2 / 2).

Run: make_reference.py > lm_reference.txt
"""

import sys

import numpy as np
from scipy.optimize import curve_fit


def approximate_erf(u):
    """Abramowitz-Stegun 7.1.26, the approximation the skew model uses."""
    a = np.abs(u)
    t = 1.0 / (1.0 + 0.3275911 * a)
    poly = t * (0.254829592 + t * (-0.284496736 + t * (1.421413741
                + t * (-1.453152027 + t * 1.061405429))))
    magnitude = 1.0 - poly * np.exp(-u * u)
    return np.where(u < 0.0, -magnitude, magnitude)


def gaussian(x, *p):
    value = np.zeros_like(x)
    for a, c, w in zip(p[0::3], p[1::3], p[2::3]):
        value += a * np.exp(-((x - c) / w) ** 2)
    return value


def extreme(x, *p):
    value = np.zeros_like(x)
    for a, c, w in zip(p[0::3], p[1::3], p[2::3]):
        z = (x - c) / w
        value += a * np.exp(1.0 - z - np.exp(-z))
    return value


def skew(x, *p):
    value = np.zeros_like(x)
    for a, c, w, alpha in zip(p[0::4], p[1::4], p[2::4], p[3::4]):
        z = (x - c) / w
        value += a * np.exp(-z * z) * (1.0 + approximate_erf(alpha * z))
    return value


def sampler_model(x, *p):
    value = np.full_like(x, p[-1])
    for a, mu, s in zip(p[0:-1:3], p[1:-1:3], p[2:-1:3]):
        value += a * np.exp(-0.5 * ((mu - x) / s) ** 2)
    return value


MODELS = {"gaussian": gaussian, "extreme": extreme, "skew": skew, "sampler": sampler_model}

# name, model, points, background, true peak parameters, start centres (None:
# one peak started at the window centre)
LM_CASES = [
    ("gaussian_single", "gaussian", 41, 20.0, [300.0, 19.4, 5.0], None),
    ("gaussian_narrow_high_background", "gaussian", 31, 200.0, [150.0, 15.6, 2.2], None),
    ("gaussian_wide_low_background", "gaussian", 81, 5.0, [80.0, 41.3, 12.0], None),
    ("gaussian_double", "gaussian", 61, 30.0, [250.0, 20.2, 4.0, 120.0, 38.7, 5.5], [20, 39]),
    ("extreme_single", "extreme", 41, 15.0, [400.0, 18.5, 4.0], None),
    ("extreme_narrow", "extreme", 31, 60.0, [200.0, 14.2, 2.0], None),
    ("extreme_double", "extreme", 71, 40.0, [300.0, 22.0, 3.5, 200.0, 45.3, 5.0], [22, 45]),
    ("skew_single", "skew", 41, 25.0, [250.0, 18.0, 6.0, 1.5], None),
    ("skew_single_left", "skew", 51, 10.0, [180.0, 27.5, 7.0, -2.0], None),
    ("skew_double", "skew", 81, 10.0, [200.0, 25.0, 5.0, -1.0, 150.0, 52.0, 7.0, 2.0], [25, 52]),
]

SAMPLER_CASES = [
    ("sampler_raw_counts", 41, 20.0, [300.0, 20.3, 3.5], False),
    ("sampler_wide_peak", 61, 10.0, [120.0, 31.6, 6.0], False),
    ("sampler_background_subtracted", 41, 30.0, [200.0, 19.7, 2.5], True),
]


def write_vector(out, key, values):
    out.write(key + " " + " ".join(repr(float(v)) for v in values) + "\n")


def write_case(out, name, model, x, y, sigma, start, fitted, covariance):
    residual = (y - MODELS[model](x, *fitted)) / sigma
    out.write("case %s\nmodel %s\n" % (name, model))
    write_vector(out, "x", x)
    write_vector(out, "y", y)
    write_vector(out, "sigma", sigma)
    write_vector(out, "start", start)
    write_vector(out, "parameters", fitted)
    write_vector(out, "errors", np.sqrt(np.diag(covariance)))
    write_vector(out, "chisquare", [np.sum(residual ** 2)])
    out.write("end\n")


def reference_fit(model, x, y, sigma, start):
    fitted, covariance, _, message, status = curve_fit(
        MODELS[model], x, y, p0=start, sigma=sigma, absolute_sigma=True,
        method="lm", full_output=True, xtol=1e-14, ftol=1e-14, maxfev=100000)
    if status not in (1, 2, 3, 4):
        raise RuntimeError(message)
    return fitted, covariance


def peak_counts(rng, model, x, background, truth):
    return rng.poisson(background + MODELS[model](x, *truth)).astype(float)


def main():
    rng = np.random.default_rng(20240611)
    out = sys.stdout
    out.write("# Reference fits by make_reference.py (SciPy curve_fit, method 'lm').\n")
    for name, model, points, background, truth, centres in LM_CASES:
        x = np.arange(points, dtype=float)
        counts = peak_counts(rng, model, x, background, truth)
        y = np.maximum(counts - background, 1.0)
        sigma = np.sqrt(counts + background)
        sigma[sigma == 0.0] = 1.0
        group = 4 if model == "skew" else 3
        extra = [0.0] if model == "skew" else []
        starts = centres if centres is not None else [(points - 1) // 2]
        start = []
        for c in starts:
            start += [y[c], float(c), 5.0] + extra
        fitted, covariance = reference_fit(model, x, y, sigma, start)
        assert len(fitted) == group * len(starts)
        write_case(out, name, model, x, y, sigma, start, fitted, covariance)

    for name, points, background, truth, subtract in SAMPLER_CASES:
        x = np.arange(points, dtype=float)
        counts = peak_counts(rng, "gaussian", x, background, [truth[0], truth[1], truth[2] * np.sqrt(2.0)])
        y = np.maximum(counts - background, 1.0) if subtract else counts
        sigma = np.sqrt(np.maximum(y, 1.0))
        start = [y[(points - 1) // 2], float((points - 1) // 2), 5.0, 1.0]
        fitted, covariance = reference_fit("sampler", x, y, sigma, start)
        write_case(out, name, "sampler", x, y, sigma, start, fitted, covariance)


if __name__ == "__main__":
    main()
