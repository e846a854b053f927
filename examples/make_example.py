#!/usr/bin/python3
"""Builds the Jacksboro example project from a real elevation model.

Reads the 3-arc-second elevation model that Debian's python-matplotlib-data
ships (jacksboro_fault_dem.npz), resamples it to a square metric grid, fills
its pits, delineates one catchment by D8 flow directions, fills the
catchment again so that every cell drains to the outlet over its four edges
(the way overland water moves in the model), burns a channel network along
the cells of large flow accumulation and writes the project into
examples/jacksboro/:

  jacksboro.prj  project file          jacksboro.msk  watershed mask
  jacksboro.ele  elevation (filled)    landuse.idx    land-use index map
  jacksboro.cmt  mapping table         jacksboro.cif  channel input file
  jacksboro.gst  grid-stream file     depth/         folder of the depth maps

Run with /usr/bin/python3 (numpy); the outputs are committed, so running the
example needs nothing beyond the build.
"""
import heapq
import math
import os
import sys

import numpy as np

DEM = "/usr/share/matplotlib/mpl-data/sample_data/jacksboro_fault_dem.npz"
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "jacksboro")
CELL = 90.0              # grid spacing (m)
TARGET_CELLS = 4000      # catchment size asked for (cells)
STREAM_CELLS = 120       # flow accumulation (cells) that starts a channel
FILL_STEP = 0.01         # drop (m) given to each filled cell so water drains
BANKFULL = 1.0           # channel bank-full depth (m); the bed lies this far below ground
# D8 neighbours: row offset, column offset
D8 = [(-1, -1), (-1, 0), (-1, 1), (0, -1), (0, 1), (1, -1), (1, 0), (1, 1)]
# Edge neighbours: overland water crosses only these.
D4 = [(-1, 0), (0, -1), (0, 1), (1, 0)]


def load_metric_grid():
    """The elevation model bilinearly resampled to CELL metres, north row first."""
    d = np.load(DEM)
    z = d["elevation"].astype(float)
    # The file's ymin and ymax are swapped: take the smaller as south.
    south, north = sorted((float(d["ymin"]), float(d["ymax"])))
    lat = math.radians(0.5 * (south + north))
    dx_m = float(d["dx"]) * 111320.0 * math.cos(lat)
    dy_m = float(d["dy"]) * 110574.0
    nrows = int((z.shape[0] - 1) * dy_m // CELL)
    ncols = int((z.shape[1] - 1) * dx_m // CELL)
    y = (np.arange(nrows) + 0.5) * CELL / dy_m
    x = (np.arange(ncols) + 0.5) * CELL / dx_m
    i0 = np.minimum(np.floor(y).astype(int), z.shape[0] - 2)
    j0 = np.minimum(np.floor(x).astype(int), z.shape[1] - 2)
    fy = (y - i0)[:, None]
    fx = (x - j0)[None, :]
    a = z[i0][:, j0]
    b = z[i0][:, j0 + 1]
    c = z[i0 + 1][:, j0]
    e = z[i0 + 1][:, j0 + 1]
    return (a * (1 - fy) * (1 - fx) + b * (1 - fy) * fx + c * fy * (1 - fx) + e * fy * fx), (north, south)


def fill_pits(z):
    """Priority flood from the edges: every cell drains to the edge afterwards."""
    rows, cols = z.shape
    filled = z.copy()
    done = np.zeros(z.shape, bool)
    heap = []
    for i in range(rows):
        for j in range(cols):
            if i in (0, rows - 1) or j in (0, cols - 1):
                heapq.heappush(heap, (filled[i, j], i, j))
                done[i, j] = True
    while heap:
        h, i, j = heapq.heappop(heap)
        for di, dj in D8:
            a, b = i + di, j + dj
            if 0 <= a < rows and 0 <= b < cols and not done[a, b]:
                done[a, b] = True
                filled[a, b] = max(filled[a, b], h + FILL_STEP)
                heapq.heappush(heap, (filled[a, b], a, b))
    return filled


def fill_to_outlet(z, inside, outlet):
    """Priority flood inside the catchment from its outlet over edge
    neighbours: afterwards every cell has a path of falling cells across
    cell edges, within the catchment, to the outlet (no pit holds water
    that overland flow over cell faces could not route out)."""
    filled = z.copy()
    done = ~inside
    done[outlet] = True
    heap = [(filled[outlet], outlet[0], outlet[1])]
    while heap:
        h, i, j = heapq.heappop(heap)
        for di, dj in D4:
            a, b = i + di, j + dj
            if 0 <= a < z.shape[0] and 0 <= b < z.shape[1] and not done[a, b]:
                done[a, b] = True
                filled[a, b] = max(filled[a, b], h + FILL_STEP)
                heapq.heappush(heap, (filled[a, b], a, b))
    return filled


def d8_directions(z):
    """Index into D8 of the steepest descent of each cell, -1 at the edge."""
    rows, cols = z.shape
    direction = np.full(z.shape, -1, int)
    for i in range(1, rows - 1):
        for j in range(1, cols - 1):
            best, pick = 0.0, -1
            for k, (di, dj) in enumerate(D8):
                drop = (z[i, j] - z[i + di, j + dj]) / math.hypot(di, dj)
                if drop > best:
                    best, pick = drop, k
            direction[i, j] = pick
    return direction


def accumulation(z, direction):
    """Number of cells draining through each cell (itself included)."""
    acc = np.ones(z.shape, int)
    order = np.argsort(-z, axis=None)
    for flat in order:
        i, j = divmod(int(flat), z.shape[1])
        k = direction[i, j]
        if k >= 0:
            acc[i + D8[k][0], j + D8[k][1]] += acc[i, j]
    return acc


def upstream_of(outlet, direction):
    """Cells whose D8 path passes through `outlet`."""
    rows, cols = direction.shape
    inside = np.zeros(direction.shape, bool)
    inside[outlet] = True
    stack = [outlet]
    while stack:
        i, j = stack.pop()
        for di, dj in D8:
            a, b = i - di, j - dj
            if 0 <= a < rows and 0 <= b < cols and not inside[a, b]:
                k = direction[a, b]
                if k >= 0 and D8[k] == (di, dj):
                    inside[a, b] = True
                    stack.append((a, b))
    return inside


def keep_edge_connected(inside, outlet):
    """The part of `inside` joined to the outlet through edge neighbours."""
    keep = np.zeros(inside.shape, bool)
    keep[outlet] = True
    stack = [outlet]
    while stack:
        i, j = stack.pop()
        for di, dj in D4:
            a, b = i + di, j + dj
            if 0 <= a < inside.shape[0] and 0 <= b < inside.shape[1] and inside[a, b] and not keep[a, b]:
                keep[a, b] = True
                stack.append((a, b))
    return keep


def choose_outlet(acc):
    """The cell whose accumulation is closest to TARGET_CELLS, away from the edge."""
    margin = acc.copy()
    margin[:5, :] = margin[-5:, :] = 0
    margin[:, :5] = margin[:, -5:] = 0
    flat = int(np.argmin(np.abs(margin - TARGET_CELLS)))
    return divmod(flat, acc.shape[1])


def trace_links(stream, direction, outlet):
    """Links of the stream network, each a list of cells from upstream down.

    Links break at confluences; they are numbered so that every link comes
    after the links that flow into it and the outlet link is the last.
    """
    def down(cell):
        k = direction[cell]
        return (cell[0] + D8[k][0], cell[1] + D8[k][1])

    inflows = {}
    for cell in zip(*np.nonzero(stream)):
        cell = (int(cell[0]), int(cell[1]))
        if cell != outlet:
            inflows.setdefault(down(cell), []).append(cell)
    starts = [c for c in zip(*np.nonzero(stream)) if len(inflows.get((int(c[0]), int(c[1])), [])) != 1]
    starts = [(int(a), int(b)) for a, b in starts]
    links = []
    link_of_start = {}
    for start in starts:
        cells = [start]
        while cells[-1] != outlet:
            nxt = down(cells[-1])
            if len(inflows.get(nxt, [])) != 1:
                break
            cells.append(nxt)
        link_of_start[start] = len(links)
        links.append(cells)
    downstream = []
    for cells in links:
        downstream.append(None if cells[-1] == outlet else link_of_start[down(cells[-1])])
    # Order: a link after every link upstream of it.
    order, placed = [], set()

    def place(k):
        if k in placed:
            return
        for u, d in enumerate(downstream):
            if d == k:
                place(u)
        placed.add(k)
        order.append(k)

    place(downstream.index(None))
    number = {k: n + 1 for n, k in enumerate(order)}
    return [links[k] for k in order], [0 if downstream[k] is None else number[downstream[k]] for k in order]


def write_grid(path, header, values, fmt):
    with open(path, "w") as f:
        f.write(header)
        for row in values:
            f.write(" ".join(fmt % v for v in row) + "\n")


def table_row(ident, desc, value):
    return "%-6d%-40s%-40s%.4f\n" % (ident, desc, "", value)


def main():
    z, (north, south) = load_metric_grid()
    z = fill_pits(z)
    direction = d8_directions(z)
    acc = accumulation(z, direction)
    outlet = choose_outlet(acc)
    inside = keep_edge_connected(upstream_of(outlet, direction), outlet)
    rows_in, cols_in = np.nonzero(inside)
    r0, r1 = rows_in.min() - 1, rows_in.max() + 2
    c0, c1 = cols_in.min() - 1, cols_in.max() + 2
    inside, z, acc, direction = (a[r0:r1, c0:c1] for a in (inside, z, acc, direction))
    outlet = (outlet[0] - r0, outlet[1] - c0)
    rows, cols = inside.shape
    z = fill_to_outlet(z, inside, outlet)
    # A channel cell drains at least STREAM_CELLS cells and lies inside.
    stream = inside & (acc >= STREAM_CELLS)
    for i, j in zip(*np.nonzero(stream)):
        k = direction[i, j]
        if (i, j) != outlet and (k < 0 or not stream[i + D8[k][0], j + D8[k][1]]):
            stream[i, j] = False
    links, downstream = trace_links(stream, direction, outlet)

    os.makedirs(OUT, exist_ok=True)
    # The run writes its depth maps into depth/; a placeholder keeps the
    # folder in git, so the example runs wherever it is copied.
    os.makedirs(os.path.join(OUT, "depth"), exist_ok=True)
    with open(os.path.join(OUT, "depth", "README"), "w") as f:
        f.write("The example run writes its hourly water-depth maps (ESRI ASCII grids) here.\n")
    west = c0 * CELL
    top = rows * CELL
    header = "north: %.2f\nsouth: %.2f\neast: %.2f\nwest: %.2f\nrows: %d\ncols: %d\n" % (
        top, 0.0, west + cols * CELL, west, rows, cols)
    write_grid(os.path.join(OUT, "jacksboro.msk"), header, inside.astype(int), "%d")
    write_grid(os.path.join(OUT, "jacksboro.ele"), header, np.where(inside, z, 0.0), "%.2f")
    # Land use from the local slope: steep forested slopes and gentle pasture.
    gy, gx = np.gradient(z, CELL)
    steep = np.hypot(gx, gy) > 0.12
    land = np.where(inside, np.where(steep, 1, 2), 0)
    write_grid(os.path.join(OUT, "landuse.idx"), header, land, "%d")
    with open(os.path.join(OUT, "jacksboro.cmt"), "w") as f:
        f.write("ZORVA_INDEX_MAP_TABLES\nINDEX_MAP landuse.idx \"Land use\"\n")
        f.write("ROUGHNESS \"Land use\"\nNUM_IDS 2\n")
        f.write("%-6s%-40s%-40s%s\n" % ("ID", "DESCRIPTION1", "DESCRIPTION2", "ROUGH"))
        f.write(table_row(1, "Forest on steep slopes", 0.20))
        f.write(table_row(2, "Pasture", 0.08))
    write_channels(links, downstream, z, acc)
    write_project(rows, cols, outlet, links, z)
    print("catchment of %d cells (%d x %d grid of %.0f m), %d channel links, outlet at row %d col %d" % (
        int(inside.sum()), rows, cols, CELL, len(links), outlet[0] + 1, outlet[1] + 1))


def cell_beds(links, downstream, z):
    """Bed elevation under each channel cell: ground less the bank-full depth,
    falling along every link and never rising where links join."""
    beds = []
    for k, cells in enumerate(links):
        ends = [beds[u][-1] for u, d in enumerate(downstream) if d == k + 1]
        b = []
        for n, cell in enumerate(cells):
            limit = b[-1] if n > 0 else (min(ends) if ends else math.inf)
            b.append(min(z[cell] - BANKFULL, limit - 0.01))
        beds.append(b)
    return beds


def node_elevations(b):
    """Given nodes on the cell edges of a link, so that each computational node
    (midway between two given nodes) lies at its cell's bed."""
    drop = b[0] - b[1] if len(b) > 1 else 0.01
    edges = [b[0] + 0.5 * drop]
    edges += [0.5 * (x + y) for x, y in zip(b, b[1:])]
    edges.append(b[-1] - 0.5 * (b[-2] - b[-1] if len(b) > 1 else drop))
    return edges


def write_channels(links, downstream, z, acc):
    top = max(int(acc[c]) for cells in links for c in cells)
    beds = cell_beds(links, downstream, z)
    with open(os.path.join(OUT, "jacksboro.cif"), "w") as f:
        f.write("ZORVA_CHAN\nALPHA 1.0\nBETA 1.0\nTHETA 0.7\nLINKS %d\nMAXNODES %d\n" % (
            len(links), max(len(c) for c in links) + 1))
        for k in range(len(links)):
            ups = [u + 1 for u, d in enumerate(downstream) if d == k + 1]
            f.write("CONNECT %d %d %d%s\n" % (k + 1, downstream[k], len(ups), "".join(" %d" % u for u in ups)))
        for k, cells in enumerate(links):
            length = sum(math.hypot(a[0] - b[0], a[1] - b[1]) for a, b in zip(cells, cells[1:])) * CELL
            dx = length / (len(cells) - 1) if len(cells) > 1 else CELL
            width = 2.0 + 6.0 * math.sqrt(acc[cells[-1]] / top)
            f.write("LINK %d\nDX %.2f\nNODES %d\nTRAPEZOID\nMANNINGS_N 0.035\n" % (k + 1, dx, len(cells) + 1))
            for n, e in enumerate(node_elevations(beds[k])):
                f.write("NODE %d\n" % (n + 1))
                if n == 0:
                    f.write("XSEC\nBOTTOM_WIDTH %.2f\nBANKFULL_DEPTH %.2f\nSIDE_SLOPE 1.0\n" % (width, BANKFULL))
                f.write("ELEV %.3f\n" % e)
    with open(os.path.join(OUT, "jacksboro.gst"), "w") as f:
        entries = {}
        for k, cells in enumerate(links):
            for n, cell in enumerate(cells):
                entries.setdefault(cell, []).append((k + 1, n + 1))
        f.write("GRIDSTREAMFILE\nSTREAMCELLS %d\n" % len(entries))
        for (i, j), nodes_here in sorted(entries.items()):
            f.write("CELLIJ %d %d\nNUMNODES %d\n" % (i + 1, j + 1, len(nodes_here)))
            for link, node in nodes_here:
                f.write("LINKNODE %d %d %.4f\n" % (link, node, 1.0 / len(nodes_here)))


def write_project(rows, cols, outlet, links, z):
    last = links[-1]
    slope = max((z[last[-2]] - z[last[-1]]) / CELL, 0.001) if len(last) > 1 else 0.005
    text = """ZORVAPROJECT
# A catchment of the Jacksboro fault terrain (Tennessee) on a 90 m grid:
# one hour of uniform rain, explicit overland and channel routing.
WATERSHED_MASK      jacksboro.msk
ELEVATION           jacksboro.ele
MAPPING_TABLE       jacksboro.cmt
ROWS                %d
COLS                %d
GRIDSIZE            %.1f
OUTROW              %d
OUTCOL              %d
OUTSLOPE            %.4f
TOT_TIME            300
TIMESTEP            10
HYD_FREQ            5
MAP_FREQ            60
MAP_TYPE            0
START_DATE          2004 7 15
START_TIME          12 0
PRECIP_UNIF
RAIN_INTENSITY      25.0
RAIN_DURATION       60
OVERTYPE            explicit
CHAN_EXPLIC
CHANNEL_INPUT       jacksboro.cif
NON_ORTHO_CHANNELS
STREAM_CELL         jacksboro.gst
SUMMARY             jacksboro.sum
OUTLET_HYDRO        jacksboro.otl
DEPTH               depth.dat
""" % (rows, cols, CELL, outlet[0] + 1, outlet[1] + 1, slope)
    with open(os.path.join(OUT, "jacksboro.prj"), "w") as f:
        f.write(text)


if __name__ == "__main__":
    sys.exit(main())
