#!/usr/bin/python3
"""Prints the first worksheet of an .xlsx file as JSON, as openpyxl reads it back.

Output: {"sheet": name, "frozen": "A2" or null, "bold_header": true/false,
         "rows": [[cell, ...], ...]} where a cell is null (empty), {"n": number},
{"s": text} or {"d": "yyyy-mm-ddTHH:MM:SS"} (a date cell).
"""
import datetime
import json
import sys

import openpyxl


def cell(value):
    if value is None:
        return None
    if isinstance(value, bool):
        return {"n": int(value)}
    if isinstance(value, (int, float)):
        return {"n": value}
    if isinstance(value, datetime.datetime):
        return {"d": value.isoformat()}
    if isinstance(value, datetime.date):
        return {"d": datetime.datetime(value.year, value.month, value.day).isoformat()}
    return {"s": str(value)}


def main():
    book = openpyxl.load_workbook(sys.argv[1])
    sheet = book.worksheets[0]
    rows = [[cell(c.value) for c in row] for row in sheet.iter_rows()]
    header = next(sheet.iter_rows(min_row=1, max_row=1), ())
    bold = bool(header) and all(c.font is not None and c.font.b for c in header)
    json.dump({"sheet": sheet.title, "frozen": sheet.freeze_panes, "bold_header": bold, "rows": rows},
              sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
