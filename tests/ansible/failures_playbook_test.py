#!/usr/bin/python3
# tests/ansible/failures.yml against a subnet with two modules and one
# whose UDP port another program holds: the playbook asserts what each
# failing task says; here the rescues are counted and modsim's log shows
# that a retry sends nothing to a module that already changed.
#
#   failures_playbook_test.py CLI MODSIM COLLECTIONS_ROOT

import os
import sys

import subnet_hosts
from subnet_hosts import Controller, SubnetHost, inventory_text, recap

CLI_PORT = 60000


def main():
    subnet_hosts.enter_private_network()
    cli, modsim, collections = sys.argv[1:4]
    controller = Controller(collections)
    site = SubnetHost('site', modsim, subnet_hosts.SECOND_SUBNET_MODULES, controller.scratch)
    held = SubnetHost('held', modsim, None, controller.scratch)
    problems = []
    try:
        held.hold_port(CLI_PORT)
        inventory = controller.write('inventory/hosts.ini', inventory_text(
            [site, held], {'vorlanth_cli': cli, 'work': controller.scratch}).replace(
                'clock_subnets', 'all'))
        playbook = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'failures.yml')
        rc, output = controller.playbook(inventory, playbook)
        counts = recap(output)
        if rc != 0:
            problems.append('the playbook failed')
        if (counts.get('site', {}).get('rescued'), counts.get('held', {}).get('rescued')) != (3, 1):
            problems.append('every failing task was rescued: %s' % counts)
        if site.configured_modules() != [1]:
            problems.append('only the first run configured, and only module 1: %s'
                            % site.configured_modules())
        if problems:
            print(output)
    finally:
        site.stop()
        held.stop()
    for problem in problems:
        print('FAILED: ' + problem)
    if not problems:
        controller.remove()
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
