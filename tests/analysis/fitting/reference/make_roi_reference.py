#!/usr/bin/python3
"""Writes reference results of whole ROI fits for the ROI fit tests.

Each case draws a Poisson spectrum (a peak on a sloped background, with a
fixed seed) and computes, independently of the C++ code, what the ROI fit
reports for one ROI of it: the statistics, the fit data, the fit (SciPy's
Levenberg-Marquardt, curve_fit with method='lm', from the same start values),
the acceptance, the centroid (the channel at the fitted centre, linear
between the channels of the two points around it), the curve around the
fitted centre, the area and the uncertainties. The Jacobians are taken by central differences, not from
the models' derivatives, and the covariance is checked against SciPy's.

Uncertainties of the Levenberg-Marquardt methods: C = (J^T W J)^-1 at the
accepted peak plus G diag(L, R) G^T, where G = C J^T W dy/d(L, R) with
dy_i/dL = -(1 - i/n) and dy_i/dR = -i/n (L and R are the single counts the
background line runs through); the area's from the gradient of the summed
curve with that total.

Bayesian cases (method 2) hold the least-squares fit of the sampler's model
b + A exp(-((x - mu) / sigma)^2 / 2) to the same data, with its curve around
mu and area; the stochastic sampler is compared with it loosely.

The output is plain text, one case per block ("case NAME" ... "end"), each
line in between a key and its numbers.

Run: make_roi_reference.py > roi_reference.txt
"""

import sys

import numpy as np
from scipy.optimize import curve_fit

from make_reference import approximate_erf

SMOOTHING_LIMIT = 100.0
MAX_HEIGHT = 1e10


def gaussian(x, a, c, w):
    return a * np.exp(-((x - c) / w) ** 2)


def extreme(x, a, c, w):
    z = (x - c) / w
    return a * np.exp(1.0 - z - np.exp(-z))


def skew(x, a, c, w, alpha):
    z = (x - c) / w
    return a * np.exp(-z * z) * (1.0 + approximate_erf(alpha * z))


def sampler_peak(x, a, mu, s):
    return a * np.exp(-0.5 * ((x - mu) / s) ** 2)


def sampler_model(x, a, mu, s, b):
    return b + sampler_peak(x, a, mu, s)


LM_MODELS = {0: gaussian, 1: extreme, 3: skew}


def statistics(counts, s, e):
    points = len(counts)
    left = float(counts[s - 1] if s > 0 else counts[s])
    right = float(counts[e + 1] if e + 1 < points else counts[e])
    n = e - s
    k = np.arange(n + 1, dtype=float)
    line = left + (right - left) * k / n
    c = counts[s:e + 1].astype(float)
    net = np.sum(np.where(c > line, c - line, 0.0))
    half = (n + 1) / 2.0
    background = half * (left + right)
    background_unc = half * np.sqrt(left + right)
    if net > 0.0:
        integral = net
        integral_unc = np.sqrt(np.sum(c) + background_unc ** 2)
    else:
        integral = integral_unc = 0.0
    return left, right, line, [integral, integral_unc, background, background_unc]


def fit_input(counts, s, e, line):
    c = counts[s:e + 1].astype(float)
    n = e - s
    y = np.maximum(c - line, 1.0)
    h = c.copy()
    for i in range(1, n):
        if c[i] < SMOOTHING_LIMIT:
            h[i] = (c[i - 1] + 2.0 * c[i] + c[i + 1]) * 0.25
    sigma = np.sqrt(h + line)
    sigma[sigma == 0.0] = 1.0
    return np.arange(n + 1, dtype=float), y, sigma


def least_squares(model, x, y, sigma, start):
    fitted, covariance, _, message, status = curve_fit(
        model, x, y, p0=start, sigma=sigma, absolute_sigma=True,
        method="lm", full_output=True, xtol=1e-14, ftol=1e-14, maxfev=100000)
    if status not in (1, 2, 3, 4):
        raise RuntimeError(message)
    chi_square = np.sum(((y - model(x, *fitted)) / sigma) ** 2)
    return np.array(fitted), covariance, chi_square


def normalise_and_accept(method, p, n):
    """The acceptance rule, after turning a negative width of the even models."""
    p = list(p)
    if method != 1 and p[2] < 0.0:
        p[2] = -p[2]
        if method == 3:
            p[3] = -p[3]
    f = np.floor(p[1])
    ok = 0.0 < p[0] <= MAX_HEIGHT and 0.0 < f < n and 0.0 < p[2] <= n
    return (p, int(f)) if ok else (p, None)


def numeric_jacobian(function, p, x):
    """d function(x, *p) / dp by central differences, one column per parameter."""
    columns = []
    for k in range(len(p)):
        step = 1e-6 * max(abs(p[k]), 1.0)
        up = np.array(p, dtype=float)
        down = np.array(p, dtype=float)
        up[k] += step
        down[k] -= step
        columns.append((function(x, *up) - function(x, *down)) / (2.0 * step))
    return np.column_stack(columns)


def propagated_uncertainties(model, p, x, sigma, left, right, scipy_covariance):
    n = x[-1]
    weight = 1.0 / sigma ** 2
    jacobian = numeric_jacobian(model, p, x)
    covariance = np.linalg.inv(jacobian.T @ (weight[:, None] * jacobian))
    # The same matrix as SciPy's covariance (up to the signs of a turned width).
    assert np.allclose(np.abs(covariance), np.abs(scipy_covariance), rtol=1e-3, atol=0.0)
    shift_left = covariance @ (jacobian.T @ (weight * -(1.0 - x / n)))
    shift_right = covariance @ (jacobian.T @ (weight * -(x / n)))
    total = covariance + left * np.outer(shift_left, shift_left) + right * np.outer(shift_right, shift_right)
    gradient = numeric_jacobian(lambda xs, *q: np.full(1, np.sum(model(xs, *q))), np.array(p, dtype=float), x)[0]
    errors = list(np.sqrt(np.diag(total)))
    if len(errors) == 3:
        errors.append(0.0)
    return errors, float(np.sqrt(gradient @ total @ gradient))


def lm_case(method, x, y, sigma):
    """The accepted fit with the lowest chi-square over the starts, and the
    chi-square of every start."""
    model = LM_MODELS[method]
    n = x[-1]
    m = int(n) // 2
    skew_starts = [0.0, -1.0, 1.0] if method == 3 else [None]
    best = None
    chi_squares = []
    for alpha in skew_starts:
        start = [y[m], float(m), 5.0] + ([alpha] if alpha is not None else [])
        fitted, covariance, chi_square = least_squares(model, x, y, sigma, start)
        chi_squares.append(chi_square)
        p, f = normalise_and_accept(method, fitted, n)
        if f is not None and (best is None or chi_square < best[2]):
            best = (p, f, chi_square, covariance)
    return best, chi_squares


def write_vector(out, key, values):
    out.write(key + " " + " ".join(repr(float(v)) for v in values) + "\n")


# name, method, channels (None: 0 .. points - 1), points, background base and
# slope per point, peak in point units (model of the method), ROI first and
# last point
CASES = [
    ("gaussian_centred", 0, None, 90, 40.0, 0.3, ("g", [350.0, 44.4, 5.0]), 28, 61),
    ("gaussian_off_centre", 0, None, 90, 40.0, -0.2, ("g", [300.0, 41.3, 4.5]), 28, 61),
    ("extreme_centred", 1, None, 90, 25.0, 0.2, ("e", [420.0, 44.6, 4.0]), 29, 60),
    ("extreme_off_centre", 1, None, 90, 25.0, 0.2, ("e", [380.0, 48.2, 4.0]), 29, 60),
    ("skew_centred", 3, None, 90, 30.0, 0.25, ("s", [260.0, 43.7, 6.0, 1.5]), 25, 62),
    ("skew_off_centre", 3, None, 90, 15.0, -0.1, ("s", [200.0, 47.9, 6.5, -2.0]), 25, 62),
    # A skewed peak whose fit from alpha = 0 alone stops near the saddle there.
    ("skew_saddle", 3, None, 90, 19.0, 0.0, ("s", [462.0, 48.6, 7.21, -2.55]), 26, 63),
    ("sampler_centred", 2, None, 90, 30.0, 0.2, ("g", [320.0, 44.6, 6.0]), 26, 63),
    ("sampler_off_centre", 2, None, 90, 30.0, 0.2, ("g", [320.0, 48.3, 6.0]), 26, 63),
    # Channels with gaps, one of them right after the peak's centre point: the
    # fit is in points, the centre's uncertainty in channels.
    ("gaussian_gaps", 0, "gaps", 90, 35.0, 0.2, ("g", [300.0, 44.3, 4.5]), 28, 61),
    ("gaussian_low_counts", 0, None, 90, 3.0, 0.02, ("g", [45.0, 44.2, 4.0]), 28, 61),
    ("gaussian_large_background", 0, None, 90, 10000.0, 4.0, ("g", [900.0, 44.7, 4.0]), 30, 59),
]

PEAKS = {"g": gaussian, "e": extreme, "s": skew}


def channels_of(kind, points):
    if kind is None:
        return np.arange(points)
    # Gaps of 5 and 2 channels on the flanks and one of 3 after point 44.
    steps = np.ones(points, dtype=int)
    steps[0] = 0
    steps[35] = 6
    steps[45] = 4
    steps[55] = 3
    return np.cumsum(steps) + 100


def main():
    rng = np.random.default_rng(20240612)
    out = sys.stdout
    out.write("# Reference ROI fits by make_roi_reference.py (SciPy curve_fit, method 'lm').\n")
    for name, method, channel_kind, points, base, slope, (shape, truth), s, e in CASES:
        point = np.arange(points, dtype=float)
        mean = base + slope * point + PEAKS[shape](point, *truth)
        counts = rng.poisson(mean).astype(np.int64)
        channels = channels_of(channel_kind, points)
        left, right, line, stats = statistics(counts, s, e)
        x, y, sigma = fit_input(counts, s, e, line)
        n = e - s

        out.write("case %s\n" % name)
        write_vector(out, "method", [method])
        write_vector(out, "roi", [s, e])
        write_vector(out, "channels", channels)
        write_vector(out, "counts", counts)
        write_vector(out, "statistics", stats)
        write_vector(out, "background_data", line)
        write_vector(out, "y", y)
        write_vector(out, "sigma", sigma)

        if method == 2:
            m = n // 2
            fitted, covariance, _ = least_squares(sampler_model, x, y, sigma, [y[m], float(m), 5.0, 1.0])
            a, mu, width, b = fitted
            curve = sampler_peak(x, a, mu, width)
            write_vector(out, "sampler_least_squares", [a, mu, width, b])
            write_vector(out, "area", [np.sum(curve)])
            write_vector(out, "fit_data", curve + line + b)
            out.write("end\n")
            continue

        best, chi_squares = lm_case(method, x, y, sigma)
        write_vector(out, "chisquare_per_start", chi_squares)
        write_vector(out, "accepted", [0 if best is None else 1])
        if best is not None:
            p, f, chi_square, covariance = best
            model = LM_MODELS[method]
            errors, area_error = propagated_uncertainties(model, p, x, sigma, left, right, covariance)
            curve = model(x, *p)
            parameters_for_fit = 4 if method == 3 else 3
            d = (n + 1) - parameters_for_fit - 1
            step = float(channels[s + f + 1] - channels[s + f])
            write_vector(out, "peak", list(p) + ([] if method == 3 else [0.0]))
            write_vector(out, "chisquare", [chi_square])
            write_vector(out, "reduced_chisquare", [chi_square / (d if d > 0 else 1)])
            write_vector(out, "centroid", [channels[s + f] + (p[1] - f) * step])
            write_vector(out, "area", [np.sum(curve)])
            write_vector(out, "fit_data", curve + line)
            write_vector(out, "uncertainties", [errors[0], errors[1] * step, errors[2], errors[3], area_error])
        out.write("end\n")


if __name__ == "__main__":
    main()
