"""The harness's reading of the game's Trace.log, with no game: lines written between reads arrive once each and
in order, across the game moving a full log to Trace.log.1 and starting a new one."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


class GameLog:
    """A harness Game with no game running, and its Trace.log written as the game writes it."""

    def __init__(self):
        self.game = harness.Game("trace-reading", sys.executable, ROOT)
        self.file = open(self.game.trace_path, "wb", buffering=0)

    def write(self, *lines):
        self.file.write("".join(line + "\n" for line in lines).encode())

    def move(self):
        """As the game does past 64 MB: the log moves aside to Trace.log.1 and a new one begins."""
        self.file.close()
        os.replace(self.game.trace_path, self.game.trace_path + ".1")
        self.file = open(self.game.trace_path, "wb", buffering=0)

    def close(self):
        self.file.close()
        self.game.close()


class TraceReadingTest(unittest.TestCase):
    def log(self):
        log = GameLog()
        self.addCleanup(log.close)
        return log

    def test_lines_arrive_once_and_in_order_across_moves_of_the_log(self):
        cases = [
            ("read before the move", [["a", "b"], "read", ["c"], "move", ["d"], "read"]),
            ("unread lines left in the old file", [["a"], "read", ["b", "c"], "move", ["d", "e"], "read"]),
            ("nothing read before the move", [["a", "b"], "move", ["c"], "read"]),
            ("the new log still empty at a read", [["a"], "read", ["b"], "move", "read", ["c"], "read"]),
            ("a second move", [["a"], "read", "move", ["b"], "read", ["c"], "move", ["d"], "read"]),
        ]
        for name, steps in cases:
            with self.subTest(name):
                log = self.log()
                written = []
                for step in steps:
                    if step == "read":
                        log.game._read()
                    elif step == "move":
                        log.move()
                    else:
                        log.write(*step)
                        written.extend(step)
                log.game._read()
                self.assertEqual(log.game.lines, written)

    def test_frames_are_counted_across_a_move(self):
        log = self.log()
        log.write(harness.FRAME_LINE, "x")
        log.game._read()
        log.write(harness.FRAME_LINE)
        log.move()
        log.write(harness.FRAME_LINE, harness.FRAME_LINE)
        log.game._read()
        self.assertEqual(log.game.frames, 4)


if __name__ == "__main__":
    unittest.main()
