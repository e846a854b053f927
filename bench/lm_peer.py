"""MINPACK Levenberg-Marquardt (scipy.optimize.least_squares, method "lm")
on the problems of lm_peer_problems.txt: prints one line per problem and
start, "name start function_evaluations phi", or "unavailable" when scipy
cannot be imported."""
import math
import sys


def problems(path):
    found = []
    current = None
    for line in open(path):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        key, _, rest = line.partition(" ")
        if key == "problem":
            current = {"name": rest, "starts": []}
            found.append(current)
        elif key == "expression":
            current["expression"] = rest
        elif key == "parameters":
            current["parameters"] = rest.split()
        elif key == "observed":
            current["observed"] = [float(v) for v in rest.split()]
        elif key == "start":
            current["starts"].append([float(v) for v in rest.split()])
    return found


def main():
    try:
        from scipy.optimize import least_squares
    except ImportError:
        print("unavailable")
        return
    for p in problems(sys.argv[1]):
        code = compile(p["expression"], p["name"], "eval")

        def residuals(values, p=p, code=code):
            scope = dict(zip(p["parameters"], values))
            scope["exp"] = math.exp
            out = []
            for i, y in enumerate(p["observed"]):
                scope["x"] = i + 1
                out.append(y - eval(code, {}, scope))
            return out

        for k, start in enumerate(p["starts"], 1):
            result = least_squares(residuals, start, method="lm")
            phi = sum(r * r for r in result.fun)
            print(p["name"], k, result.nfev, repr(phi))


main()
