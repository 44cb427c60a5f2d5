#include "engine/Statements.h"

#include <gtest/gtest.h>

TEST(Statements, TextsAreExactBytes)
{
  struct Case {
    const char* name;
    const char* text;
  };
  const Case cases[] = {
      {"CREATE_TABLES_I",
       "CREATE TABLE DEVICE_LIST ( SERIAL_NUMBER VARCHAR(32) NOT NULL PRIMARY KEY, \r\n"
       "MAC_ADDRESS VARCHAR(17) NOT NULL,\r\nMODEL VARCHAR(20) NOT NULL,\r\n"
       "MANUFACTURER VARCHAR(12) NOT NULL,\r\nNETWORK_ADDRESS_HOST_NAME VARCHAR(20) NOT NULL,\r\n"
       "INFO VARCHAR (30),\r\nCREATION_DATE DATETIME NOT NULL);\r\n/*DEVICE_INDEX INTEGER NOT NULL);*/\r\n"},
      {"CREATE_TABLES_II",
       "CREATE TABLE DEVICE_DATA ( SERIAL_NUMBER VARCHAR(32) NOT NULL REFERENCES DEVICE_LIST( SERIAL_NUMBER) "
       "ON DELETE CASCADE, \r\nLAST_STATUS_CHANGE DATETIME NOT NULL,\r\nDATA INTEGER NOT NULL);\r\n\r\n"},
      {"DROP_TABLES_I", "DROP TABLE DEVICE_LIST;\r\n"},
      {"DROP_TABLES_II", "DROP TABLE DEVICE_DATA;"},
      {"GET_TRANSACTIONS_COUNT", "SELECT COUNT(*) FROM DEVICE_DATA;\r\n"},
      {"READ_DEVICES_DATA", "SELECT SERIAL_NUMBER, LAST_STATUS_CHANGE, DATA FROM DEVICE_DATA;\r\n"},
      {"INSERT_DEVICES",
       " INSERT INTO DEVICE_LIST (\r\n    SERIAL_NUMBER,\r\n    MAC_ADDRESS,\r\n    MODEL,\r\n"
       "    MANUFACTURER,\r\n    NETWORK_ADDRESS_HOST_NAME,\r\n    INFO,\r\n    CREATION_DATE )\r\n"
       "  VALUES (\r\n    :SERIAL_NUMBER,\r\n    :MAC_ADDRESS,\r\n    :MODEL,\r\n    :MANUFACTURER,\r\n"
       "    :NETWORK_ADDRESS_HOST_NAME,\r\n    :INFO,\r\n    :CREATION_DATE);\r\n"},
      {"INSERT_TRANSACTION",
       "INSERT INTO DEVICE_DATA (\r\n        SERIAL_NUMBER,\r\n        LAST_STATUS_CHANGE,\r\n        "
       "DATA)\r\n"
       "    VALUES (\r\n        :SERIAL_NUMBER,\r\n        :LAST_STATUS_CHANGE,\r\n        :DATA);\r\n"},
      {"CREATE_GENERATOR", "CREATE GENERATOR DEVICE_INDEX;\r\n"},
      {"DROP_GENERATOR", "DROP GENERATOR DEVICE_INDEX\r\n"},
      {"CREATE_TRIGGER",
       "CREATE TRIGGER DEVICE_LIST_BI0 FOR DEVICE_LIST\r\nACTIVE BEFORE INSERT POSITION 0\r\nAS\r\nBEGIN\r\n"
       "  IF ( NEW.DEVICE_INDEX IS NULL ) THEN\r\n    NEW.DEVICE_INDEX = GEN_ID ( DEVICE_INDEX, "
       "1);\r\nEND\r\n\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(LoadStatement(c.name), c.text) << c.name;
  EXPECT_EQ(LoadStatement("NO_SUCH_STATEMENT"), "");
}
