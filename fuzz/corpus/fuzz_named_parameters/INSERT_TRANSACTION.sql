INSERT INTO DEVICE_DATA (
        SERIAL_NUMBER,
        LAST_STATUS_CHANGE,
        DATA)
    VALUES (
        :SERIAL_NUMBER,
        :LAST_STATUS_CHANGE,
        :DATA);
