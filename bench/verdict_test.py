#!/usr/bin/env python3
"""The verdicts of report.py: ratios against a goal, each with the verdict it must give."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True  # nothing written into the source tree
import report  # noqa: E402

# (ratios, goal, verdict): the middle half (the quartiles) decides, with the tolerance of 0.01.
CASES = [
    ([0.90, 0.92, 0.95, 0.97, 0.99], 1.0, "yes"),  # all of it below
    ([0.98, 1.00, 1.01, 1.01, 1.02], 1.0, "yes"),  # the upper quartile at the goal plus the tolerance
    ([0.95, 1.00, 1.01, 1.02, 1.03], 1.0, "within the spread"),  # the upper quartile just past it
    ([0.90, 0.99, 1.00, 1.05, 1.10], 1.0, "within the spread"),  # the goal inside the middle half
    ([0.80, 1.02, 1.03, 1.04, 1.20], 1.0, "no"),  # the lower quartile past the goal plus the tolerance
    ([1.00, 1.01, 1.02, 1.03, 1.04], 1.0, "within the spread"),  # the lower quartile at it
    ([0.50, 1.50, 1.50, 1.50, 2.00], 1.0, "no"),  # a low outlier does not save it
    ([0.50, 0.60, 0.60, 0.60, 3.00], 1.0, "yes"),  # nor a high one sink it
    ([1.05], 1.0, "no"),  # one ratio is its own middle half
    ([1.01], 1.0, "yes"),
]


class Verdicts(unittest.TestCase):
    def test_table(self):
        for ratios, goal, expected in CASES:
            with self.subTest(ratios=ratios, goal=goal):
                self.assertEqual(report.verdict(ratios, goal), expected)


if __name__ == "__main__":
    unittest.main()
