# -*- coding: utf-8 -*-
# The options every module of the collection takes to run vorlanth-cli.

from __future__ import absolute_import, division, print_function

__metaclass__ = type


class ModuleDocFragment(object):
    DOCUMENTATION = r'''
options:
  cli:
    description:
      - The vorlanth-cli program to run, by name (looked up on the host's PATH) or path.
    type: str
    default: vorlanth-cli
  port_retries:
    description:
      - How many times to run vorlanth-cli again while another program on the host
        (the window or another vorlanth-cli) holds its UDP port 60000.
      - When the port is still held after the last of them, the task fails saying so.
    type: int
    default: 3
  retry_delay:
    description:
      - Seconds to wait before each of those runs.
    type: float
    default: 2
  subnet:
    description:
      - Only the modules in this subnet (C(ADDRESS/BITS), such as C(10.1.0.0/16)).
    type: str
  name:
    description:
      - Only the modules whose name matches this pattern (C(*) any text, C(?) one character).
    type: str
requirements:
  - vorlanth-cli on the host, which must reach the modules' broadcast domain.
notes:
  - vorlanth-cli is run with C(LC_ALL=C.UTF-8), so that its messages are in English and the
    modules' Chinese names come back as UTF-8.
'''

    # The modules that only search and read: they run the same in check mode.
    SEARCH_ONLY = r'''
attributes:
  check_mode:
    support: full
  diff_mode:
    support: none
'''
