#!/usr/bin/env python3
"""Writes seeds for the params-map fuzz target near the mapping table's bounds.

The table holds at most 4,096 lists of 8,000 entries and 16,384 entries in
all; each bound gets a document just within it and one just beyond it, in the
attribute layout (the compact one, so that the largest stays under the
target's 1 MiB input limit), plus a few counts at the bounds in the typed
element layout.

Usage: make_params_map_seeds.py CORPUS_FOLDER
"""

import os
import sys

MAX_LISTS = 4096
MAX_ENTRIES = 8000
MAX_TOTAL_ENTRIES = 16384
DECLARATION = '<?xml version="1.0" encoding="UTF-8"?>'


def attribute_list(index, entries):
    """One list of the attribute layout with the entries' parameter indexes."""
    items = "".join(
        f'<p{k} pluginPropIndex="0" paramIndex="{parameter}" min="0" max="1"/>'
        for k, parameter in enumerate(entries))
    return f'<m{index} pCount="{len(entries)}">{items}</m{index}>'


def attribute_table(sizes):
    """A table of the attribute layout whose lists hold the sizes' entries."""
    lists = "".join(attribute_list(index, range(size)) for index, size in enumerate(sizes))
    return f'{DECLARATION}<Root><map mCount="{len(sizes)}">{lists}</map></Root>'


def typed_table(list_count, entry_counts):
    """A table of the typed element layout with the counts as written."""
    lists = "".join(
        f'<OBJECT name="m{index}"><INTEGER name="pCount">{count}</INTEGER>'
        f'<OBJECT name="p0"><INTEGER name="pluginPropIndex">1</INTEGER>'
        f'<INTEGER name="paramIndex">{index}</INTEGER><DOUBLE name="min">0.25</DOUBLE>'
        f'<DOUBLE name="max">0.75</DOUBLE></OBJECT></OBJECT>'
        for index, count in enumerate(entry_counts))
    return (f'{DECLARATION}<Root><OBJECT name="map"><INTEGER name="mCount">{list_count}</INTEGER>'
            f'{lists}</OBJECT></Root>')


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    corpus = sys.argv[1]
    os.makedirs(corpus, exist_ok=True)
    rest = MAX_TOTAL_ENTRIES - 2 * MAX_ENTRIES
    seeds = {
        "seed-all-entries.xml": attribute_table([MAX_ENTRIES, MAX_ENTRIES, rest]),
        "seed-all-entries-and-one.xml": attribute_table([MAX_ENTRIES, MAX_ENTRIES, rest + 1]),
        "seed-full-list.xml": attribute_table([MAX_ENTRIES]),
        "seed-full-list-and-one.xml": attribute_table([MAX_ENTRIES + 1]),
        "seed-all-lists.xml": attribute_table([1] * MAX_LISTS),
        "seed-all-lists-and-one.xml": attribute_table([1] * (MAX_LISTS + 1)),
        "seed-typed-counts.xml": typed_table(MAX_LISTS, [MAX_ENTRIES, MAX_ENTRIES + 1, -1]),
        "seed-typed-count-beyond.xml": typed_table(MAX_LISTS + 1, [1]),
    }
    for name, text in seeds.items():
        with open(os.path.join(corpus, name), "w", encoding="utf-8") as seed:
            seed.write(text)


if __name__ == "__main__":
    main()
